// Adds bodies, colliders and the navigation agent to the component registry. Safe to call more than once.
#pragma once

namespace nb {

void RegisterPhysicsComponents();

}  // namespace nb
