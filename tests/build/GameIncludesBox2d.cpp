// Compiled as game code by the layering test: must not build.
#include <box2d/box2d.h>

#include "game/Engine.h"
