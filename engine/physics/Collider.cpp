#include "engine/physics/Collider.h"

#include <cstring>

#include "engine/assets/FieldVisitor.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PlanarMath.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace nb {

Collider::~Collider() {
    PhysicsWorld::Get().Unregister(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject() ? GetComponentInParent<Rigidbody>() : nullptr;
}

float Collider::heightMin() const {
    float lo = 0, hi = 0;
    HeightRange(lo, hi);
    return lo;
}

float Collider::heightMax() const {
    float lo = 0, hi = 0;
    HeightRange(lo, hi);
    return hi;
}

std::vector<ColliderShape> Collider::FootprintShapes() const {
    std::vector<ColliderShape> out;
    BuildShapes(out);
    return out;
}

void Collider::FootprintShapes(std::vector<ColliderShape>& out) const {
    out.clear();
    BuildShapes(out);
}

uint64_t Collider::ShapeKey() const {
    return ShapeKey(GetShapeInputs());
}

uint64_t Collider::ShapeKey(const ShapeInputs& in) {
    const float* v = in.v;
    Quaternion q{v[0], v[1], v[2], v[3]};
    // The tilt is what is left of the rotation once the heading is taken out.
    Quaternion tilt = Quaternion::AngleAxis(-planar::YawDegrees(q), Vector3::up()) * q;
    if (tilt.w < 0) tilt = {-tilt.x, -tilt.y, -tilt.z, -tilt.w};
    uint64_t h =
        planar::HashFloats({v[7], v[8], v[9], v[4], v[5], v[6], tilt.x, tilt.y, tilt.z, tilt.w, v[10]});
    return planar::HashFloats(v + 11, static_cast<size_t>(v[15]), h);
}

Collider::ShapeInputs Collider::GetShapeInputs() const {
    Transform* t = transform();
    Vector3 s = t->lossyScale();
    Quaternion q = t->rotation();
    ShapeInputs in;
    float* v = in.v;
    *v++ = q.x, *v++ = q.y, *v++ = q.z, *v++ = q.w;
    *v++ = s.x, *v++ = s.y, *v++ = s.z;
    *v++ = center.x, *v++ = center.y, *v++ = center.z;
    *v++ = isTrigger ? 1.0f : 0.0f;
    in.v[15] = static_cast<float>(ShapeFields(v));
    return in;
}

bool Collider::ShapeInputs::operator==(const ShapeInputs& o) const {
    // Bit for bit: a NaN field or a sign flip of zero counts as a change, never as the same.
    return std::memcmp(v, o.v, sizeof v) == 0;
}

void Collider::Fields(FieldVisitor& v) {
    v("isTrigger", isTrigger);
    v("center", center);
}

void Collider::OnEnable() {
    PhysicsWorld::Get().Register(this);
}
void Collider::OnDisable() {
    PhysicsWorld::Get().Unregister(this);
}

}  // namespace nb
