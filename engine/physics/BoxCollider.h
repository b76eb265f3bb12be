// An oriented box; its footprint is the box's outline seen from above.
#pragma once

#include "engine/physics/Collider.h"

namespace nb {

class BoxCollider : public Collider {
    NB_COMPONENT(BoxCollider)
public:
    Vector3 size{1, 1, 1};  // local units, scaled by the object's scale

    void Fields(FieldVisitor& v) override;

protected:
    void BuildShapes(std::vector<ColliderShape>& out) const override;
    int ShapeFields(float out[kMaxShapeFields]) const override;
    void HeightRange(float& lo, float& hi) const override;

private:
    void WorldCorners(Vector3 out[8]) const;
};

}  // namespace nb
