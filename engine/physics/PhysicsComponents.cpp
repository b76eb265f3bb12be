// One line per component type of this module; a type missing here cannot be named by a prefab.
#include "engine/physics/PhysicsComponents.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/CoreComponents.h"

namespace nb {

void RegisterPhysicsComponents() {
    RegisterCoreComponents();
    ComponentRegistry::Add<BoxCollider>();
    ComponentRegistry::Add<CapsuleCollider>();
    ComponentRegistry::Add<NavMeshAgent>();
    ComponentRegistry::Add<Rigidbody>();
    ComponentRegistry::Add<SphereCollider>();
}

}  // namespace nb
