// A capsule along a local axis (direction 0 = x, 1 = y, 2 = z). Upright, its footprint is a
// disc; lying down it is a stadium (two discs joined by a box).
#pragma once

#include "engine/physics/Collider.h"

namespace nb {

class CapsuleCollider : public Collider {
    NB_COMPONENT(CapsuleCollider)
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, including the caps
    int direction = 1;

    void Fields(FieldVisitor& v) override;

protected:
    void BuildShapes(std::vector<ColliderShape>& out) const override;
    int ShapeFields(float out[kMaxShapeFields]) const override;
    void HeightRange(float& lo, float& hi) const override;

private:
    void Segment(Vector3& a, Vector3& b, float& r) const;
};

}  // namespace nb
