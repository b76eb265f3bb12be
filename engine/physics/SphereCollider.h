// A sphere; its footprint is a disc. The radius scales with the largest axis of the object's scale.
#pragma once

#include "engine/physics/Collider.h"

namespace nb {

class SphereCollider : public Collider {
    NB_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;

    float worldRadius() const;
    void Fields(FieldVisitor& v) override;

protected:
    void BuildShapes(std::vector<ColliderShape>& out) const override;
    int ShapeFields(float out[kMaxShapeFields]) const override;
    void HeightRange(float& lo, float& hi) const override;
};

}  // namespace nb
