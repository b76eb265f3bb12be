/*
 * Reduces a capsule to a world-space core segment and a radius, from which both the footprint and
 * the height range are built. Segment reads the transform on every call, so the two agree as long
 * as the object has not moved between them.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include "engine/assets/FieldVisitor.h"
#include "engine/physics/PlanarMath.h"
#include "engine/scene/GameObject.h"

namespace nb {

// The capsule's core segment in world space and its world radius: the radius scales with the
// larger of the two axes across the capsule, the length with the axis along it.
void CapsuleCollider::Segment(Vector3& a, Vector3& b, float& r) const {
    Transform* t = transform();
    Vector3 s = t->lossyScale();
    // An out-of-range direction is clamped, which keeps the indexing below in bounds.
    int axis = Mathf::Clamp(direction, 0, 2);
    float across = 0;
    for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, std::fabs(s[i]));
    r = std::fabs(radius) * across;
    float along = std::fabs(s[axis]);
    // The height includes the caps, so the radius comes off each end. At scale 1, height 2 and
    // radius 0.5 leave 0.5; height 0.8 would leave -0.1 and becomes 0, a sphere.
    float halfCore = std::max(0.0f, std::fabs(height) * 0.5f * along - r);
    Vector3 localAxis{};
    localAxis[axis] = 1;
    Vector3 c = t->TransformPoint(center);
    // Only the rotation is applied, since halfCore already holds the scale.
    Vector3 dir = t->rotation() * localAxis;
    a = c - dir * halfCore;
    b = c + dir * halfCore;
}

void CapsuleCollider::BuildShapes(std::vector<ColliderShape>& out) const {
    Vector3 a, b;
    float r;
    Segment(a, b, r);
    Vector2 pa = planar::XZ(a), pb = planar::XZ(b);
    ColliderShape ca;
    ca.kind = ColliderShape::Kind::Circle;
    ca.centre = pa;
    ca.radius = r;
    out.push_back(ca);
    Vector2 d = pb - pa;
    // Also keeps a near-zero vector away from normalized() below.
    if (d.magnitude() < 0.01f) return;  // upright: one disc
    ColliderShape cb = ca;
    cb.centre = pb;
    out.push_back(cb);
    // Perpendicular to the segment and r long, so the box's sides touch both discs.
    Vector2 n = Vector2{-d.y, d.x}.normalized() * r;
    ColliderShape box;
    box.points = {pa + n, pb + n, pb - n, pa - n};
    out.push_back(std::move(box));
}

void CapsuleCollider::HeightRange(float& lo, float& hi) const {
    Vector3 a, b;
    float r;
    Segment(a, b, r);
    // The caps are spheres, so they reach r past the segment's ends at any tilt.
    lo = std::min(a.y, b.y) - r;
    hi = std::max(a.y, b.y) + r;
}

int CapsuleCollider::ShapeFields(float out[kMaxShapeFields]) const {
    out[0] = radius, out[1] = height, out[2] = static_cast<float>(direction);
    return 3;
}

void CapsuleCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("radius", radius);
    v("height", height);
    v("direction", direction);
}

}  // namespace nb
