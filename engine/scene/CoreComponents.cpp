// One line per component type of this module; a type missing here cannot be named by a prefab.
#include "engine/scene/CoreComponents.h"

#include "engine/anim/Animator.h"
#include "engine/scene/Transform.h"

namespace nb {

void RegisterCoreComponents() {
    ComponentRegistry::Add<Animator>();
    ComponentRegistry::Add<Transform>();
}

}  // namespace nb
