// A collider's footprint on the floor plane, in world (x, z) coordinates. Colliders
// describe themselves with these; the physics world turns them into Box2D fixtures.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace nb {

struct ColliderShape {
    enum class Kind { Polygon, Circle };
    Kind kind = Kind::Polygon;
    std::vector<Vector2> points;  // polygon: convex hull corners (x, z), 3 to 8 of them
    Vector2 centre;               // circle: centre (x, z)
    float radius = 0;             // circle: radius in world units
};

}  // namespace nb
