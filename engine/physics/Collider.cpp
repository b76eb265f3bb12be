/*
 * Keeps a collider registered with the physics world while it is enabled, and condenses its shape
 * into a key for spotting changes. Subclasses supply the shape, height range and own fields
 * through virtual hooks. GetShapeInputs collects the raw values into one array, and ShapeKey
 * hashes that array after removing the heading.
 */
#include "engine/physics/Collider.h"

#include <cstring>
#include <initializer_list>

#include "engine/assets/FieldVisitor.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PlanarMath.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace nb {

// Covers destruction without a preceding OnDisable. The derived part is already gone here, so
// Unregister must not reach the shape hooks.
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
    // BuildShapes only appends, so without the clear a reused list would keep the old shapes.
    BuildShapes(out);
}

uint64_t Collider::ShapeKey() const {
    return ShapeKey(GetShapeInputs());
}

uint64_t Collider::ShapeKey(const ShapeInputs& in) {
    const float* v = in.v;
    const float* r = v + ShapeInputs::kRotation;
    const float* scale = v + ShapeInputs::kScale;
    const float* c = v + ShapeInputs::kCenter;
    Quaternion q{r[0], r[1], r[2], r[3]};
    // The tilt is what is left of the rotation once the heading is taken out.
    Quaternion tilt = Quaternion::AngleAxis(-planar::YawDegrees(q), Vector3::up()) * q;
    // q and -q are the same rotation; making w non-negative lets both hash alike.
    if (tilt.w < 0) tilt = {-tilt.x, -tilt.y, -tilt.z, -tilt.w};
    uint64_t h = planar::HashFloats({c[0], c[1], c[2], scale[0], scale[1], scale[2], tilt.x, tilt.y, tilt.z,
                                     tilt.w, v[ShapeInputs::kTrigger]});
    // Continues from h over the fields in use only, three for a box or a capsule.
    return planar::HashFloats(v + ShapeInputs::kFields, static_cast<size_t>(v[ShapeInputs::kFieldCount]), h);
}

Collider::ShapeInputs Collider::GetShapeInputs() const {
    Transform* t = transform();
    Vector3 s = t->lossyScale();
    Quaternion q = t->rotation();
    // The field slots must end right where the count is stored: 11 + 4 = 15. A larger
    // kMaxShapeFields would let a subclass overwrite it.
    static_assert(ShapeInputs::kFields + kMaxShapeFields == ShapeInputs::kFieldCount);
    ShapeInputs in;
    auto put = [&in](int at, std::initializer_list<float> values) {
        for (float x : values) in.v[at++] = x;
    };
    put(ShapeInputs::kRotation, {q.x, q.y, q.z, q.w});
    put(ShapeInputs::kScale, {s.x, s.y, s.z});
    put(ShapeInputs::kCenter, {center.x, center.y, center.z});
    put(ShapeInputs::kTrigger, {isTrigger ? 1.0f : 0.0f});
    // Slots the subclass leaves alone stay zero from the initialiser, which the bytewise
    // comparison relies on. A box fills 11 to 13, leaves 14 at zero and puts 3 in slot 15.
    in.v[ShapeInputs::kFieldCount] = static_cast<float>(ShapeFields(in.v + ShapeInputs::kFields));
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
