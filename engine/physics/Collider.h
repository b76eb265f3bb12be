// Base of the collider components. A collider gives its object a footprint on the floor
// plane (x, z) for contacts and queries, and a height range (world y) that orders vertical
// picks. Colliders on the same object share one physics body; the object's Rigidbody, if
// any, decides whether that body moves by itself.
//
// Triggers: a pair of colliders of which at least one is a trigger reports OnTriggerEnter on
// the first physics step they overlap, OnTriggerStay on every later step while they do, and
// OnTriggerExit on the first step they don't (or at once when one of them is disabled,
// deactivated or destroyed; only a side that is still active hears it). Callbacks go to every
// Behaviour on the collider's object and on its ancestors up to the one with the Rigidbody,
// including disabled behaviours, never to inactive objects or objects being destroyed.
// Unlike a 3D engine, no Rigidbody is needed on either side for trigger contacts.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/ColliderShape.h"
#include "engine/scene/Component.h"

namespace nb {

class Rigidbody;

class Collider : public Behaviour {
public:
    ~Collider() override;

    bool isTrigger = false;
    Vector3 center{};  // in the object's local space

    // Nearest Rigidbody on this object or an ancestor (null for a static collider).
    Rigidbody* attachedRigidbody() const;
    // World y range of the collider's volume: the top orders vertical picks.
    float heightMin() const;
    float heightMax() const;
    // World-space footprint on the floor plane (what contacts and queries use).
    std::vector<ColliderShape> FootprintShapes() const;
    // The same into `out` (cleared first), so a caller can keep one list for its capacity.
    void FootprintShapes(std::vector<ColliderShape>& out) const;
    // A number that changes whenever the footprint's parameters change (fields, scale, tilt).
    uint64_t ShapeKey() const;
    // Everything ShapeKey reads, as raw floats: equal inputs give an equal key, so a caller that
    // keeps the last inputs need not hash again while they stay the same. One array, compared bit
    // for bit: rotation (x y z w), lossy scale, centre, the trigger flag, the shape's own fields,
    // and last how many of those fields there are.
    struct ShapeInputs {
        static constexpr int kRotation = 0, kScale = 4, kCenter = 7, kTrigger = 10, kFields = 11,
                             kFieldCount = 15;
        float v[16] = {};
        bool operator==(const ShapeInputs& o) const;
    };
    ShapeInputs GetShapeInputs() const;
    // The key of a set of inputs: ShapeKey() is ShapeKey(GetShapeInputs()).
    static uint64_t ShapeKey(const ShapeInputs& in);

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider() = default;
    // Shape in world space, from the object's current transform.
    virtual void BuildShapes(std::vector<ColliderShape>& out) const = 0;
    virtual void HeightRange(float& lo, float& hi) const = 0;
    static constexpr int kMaxShapeFields = 4;
    // The shape's own fields (size, radius, ...) that set its footprint; returns how many.
    virtual int ShapeFields(float out[kMaxShapeFields]) const = 0;
};

}  // namespace nb
