#include "engine/render/MeshFilter.h"

namespace nb {}  // namespace nb
