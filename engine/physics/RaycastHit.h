// What a ray cast or vertical pick found.
#pragma once

#include "engine/core/Math.h"

namespace nb {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point{};   // where the ray met the collider (y: the ray's height, or the top for a pick)
    Vector3 normal{};  // surface normal on the floor plane (up for a pick)
    float distance = 0;
    Collider* collider = nullptr;

    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

}  // namespace nb
