// A body that moves by itself: dynamic (velocity, forces, collisions with solid colliders)
// or kinematic (follows its transform, pushes dynamic bodies). The floor plane has no
// gravity, so useGravity is kept for prefabs but has no effect.
#pragma once

#include "engine/core/Math.h"
#include "engine/physics/ForceMode.h"
#include "engine/scene/Component.h"

namespace nb {

class Rigidbody : public Behaviour {
    NB_COMPONENT(Rigidbody)
public:
    float mass = 1.0f;  // kg; must be > 0
    float drag = 0.0f;  // linear damping, 1/s
    float angularDrag = 0.05f;
    bool isKinematic = false;
    bool useGravity = true;  // no effect on the floor plane
    bool freezeRotation = false;

    // World velocity; y is always 0 (bodies move on the floor plane).
    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    // Degrees per second about y.
    float angularVelocity() const;

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void Sleep();
    bool IsSleeping() const;
    void WakeUp();

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    Vector3 continuousAccel_{};  // force ÷ mass + acceleration, applied over the next step
    Vector3 velocity_{};         // kept while the object has no body (inactive, no collider yet)
    bool sleeping_ = false;      // likewise
};

}  // namespace nb
