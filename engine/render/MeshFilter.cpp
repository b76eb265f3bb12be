#include "engine/render/MeshFilter.h"

namespace nb {

NB_REGISTER_COMPONENT(MeshFilter);

}  // namespace nb
