// Renderer-internal: the one place the GL ES headers come in.
#pragma once

#include <GLES3/gl3.h>
