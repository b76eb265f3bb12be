/*
 * Reduces a sphere to the circle and height span that the collider base works with, both computed
 * from the object's current transform and the same scaled radius.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include "engine/assets/FieldVisitor.h"
#include "engine/physics/PlanarMath.h"
#include "engine/scene/GameObject.h"

namespace nb {

float SphereCollider::worldRadius() const {
    Vector3 s = transform()->lossyScale();
    // The absolute values keep the radius positive under a mirrored scale: radius 0.5 with scale
    // (1, -3, 2) gives 1.5.
    return std::fabs(radius) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

void SphereCollider::BuildShapes(std::vector<ColliderShape>& out) const {
    ColliderShape sh;
    sh.kind = ColliderShape::Kind::Circle;
    sh.centre = planar::XZ(transform()->TransformPoint(center));
    sh.radius = worldRadius();
    out.push_back(std::move(sh));
}

void SphereCollider::HeightRange(float& lo, float& hi) const {
    float y = transform()->TransformPoint(center).y;
    float r = worldRadius();
    lo = y - r;
    hi = y + r;
}

int SphereCollider::ShapeFields(float out[kMaxShapeFields]) const {
    out[0] = radius;
    return 1;
}

void SphereCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("radius", radius);
}

}  // namespace nb
