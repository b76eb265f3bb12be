/*
 * Derives a box's floor footprint and its height range from the same eight corners taken to world
 * space, so rotation, tilt and scale count in both. Nothing is cached; each call reads the current
 * transform.
 */
#include "engine/physics/BoxCollider.h"

#include <algorithm>

#include "engine/assets/FieldVisitor.h"
#include "engine/physics/PlanarMath.h"
#include "engine/scene/GameObject.h"

namespace nb {

void BoxCollider::WorldCorners(Vector3 out[8]) const {
    Transform* t = transform();
    Vector3 s = t->lossyScale();
    // A flat box (a floor plate of zero height) still needs a thickness Box2D can hull.
    auto half = [](float size, float scale) {
        float h = std::fabs(size) * 0.5f;
        float sc = std::fabs(scale);
        // Dividing by the scale makes the minimum 0.005 in world units: size 0 at scale 10 gives a
        // local half of 0.0005. A scale near zero skips the division.
        return sc > 1e-6f ? std::max(h, 0.005f / sc) : h;
    };
    Vector3 h{half(size.x, s.x), half(size.y, s.y), half(size.z, s.z)};
    int i = 0;
    for (int dx = -1; dx <= 1; dx += 2)
        for (int dy = -1; dy <= 1; dy += 2)
            for (int dz = -1; dz <= 1; dz += 2)
                out[i++] = t->TransformPoint(center + Vector3{h.x * dx, h.y * dy, h.z * dz});
}

void BoxCollider::BuildShapes(std::vector<ColliderShape>& out) const {
    Vector3 c[8];
    WorldCorners(c);
    ColliderShape sh;
    sh.kind = ColliderShape::Kind::Polygon;
    // The points follow the corner loop, not the outline, and an upright box yields each footprint
    // corner twice, so they only describe the box once hulled.
    for (auto& p : c) sh.points.push_back(planar::XZ(p));
    out.push_back(std::move(sh));
}

void BoxCollider::HeightRange(float& lo, float& hi) const {
    Vector3 c[8];
    WorldCorners(c);
    lo = hi = c[0].y;
    for (auto& p : c) {
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
    }
}

int BoxCollider::ShapeFields(float out[kMaxShapeFields]) const {
    out[0] = size.x, out[1] = size.y, out[2] = size.z;
    return 3;
}

void BoxCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("size", size);
}

}  // namespace nb
