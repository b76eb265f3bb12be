/*
 * Moves a body on the floor plane and reports its motion. Each accessor asks PhysicsWorld for the
 * Box2D body behind this component and works on that; while there is none, velocity_ and sleeping_
 * hold the state instead. Force and Acceleration only add to continuousAccel_, while Impulse and
 * VelocityChange alter the velocity at once. OnEnable registers the component with the world and
 * OnDisable takes it out.
 */
#include "engine/physics/Rigidbody.h"

#include <box2d/box2d.h>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace nb {

Vector3 Rigidbody::velocity() const {
    if (b2Body* b = PhysicsWorld::Get().BodyOf(this)) {
        // The second Box2D axis is the engine's z, so a body velocity of (3, 4) comes back as (3,
        // 0, 4).
        b2Vec2 v = b->GetLinearVelocity();
        return {v.x, 0, v.y};
    }
    return velocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
    v.y = 0;
    if (b2Body* b = PhysicsWorld::Get().BodyOf(this)) {
        // A zero velocity does not wake a Box2D body by itself, so the body is woken explicitly.
        b->SetAwake(true);
        b->SetLinearVelocity({v.x, v.z});
    } else {
        velocity_ = v;
        sleeping_ = false;
    }
}

float Rigidbody::angularVelocity() const {
    // Box2D turns counter-clockwise in (x, z); a positive heading turns from +z towards +x.
    if (b2Body* b = PhysicsWorld::Get().BodyOf(this)) return -b->GetAngularVelocity() * Mathf::Rad2Deg;
    return 0;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (isKinematic) return;
    // Written as a negation so that a NaN mass is refused too. It applies to each mode, even those
    // that do not divide by mass.
    if (!(mass > 0)) {
        Debug::LogError("Rigidbody.AddForce on '" + (gameObject() ? gameObject()->name : std::string()) +
                        "': mass must be greater than 0.");
        return;
    }
    force.y = 0;
    switch (mode) {
        case ForceMode::Force:
            continuousAccel_ += force / mass;
            break;
        case ForceMode::Acceleration:
            continuousAccel_ += force;
            break;
        case ForceMode::Impulse:
            // With mass 2, an impulse of (4, 0, 0) adds (2, 0, 0) to the current velocity.
            SetVelocity(velocity() + force / mass);
            break;
        case ForceMode::VelocityChange:
            SetVelocity(velocity() + force);
            break;
    }
    WakeUp();
}

void Rigidbody::Sleep() {
    continuousAccel_ = {};
    if (b2Body* b = PhysicsWorld::Get().BodyOf(this)) {
        b->SetAwake(false);  // Box2D clears the velocity of a sleeping body
    } else {
        sleeping_ = true;
        velocity_ = {};
    }
}

bool Rigidbody::IsSleeping() const {
    if (b2Body* b = PhysicsWorld::Get().BodyOf(this)) return !b->IsAwake();
    return sleeping_;
}

void Rigidbody::WakeUp() {
    if (b2Body* b = PhysicsWorld::Get().BodyOf(this))
        b->SetAwake(true);
    else
        sleeping_ = false;
}

void Rigidbody::Fields(FieldVisitor& v) {
    v("mass", mass);
    v("drag", drag);
    v("angularDrag", angularDrag);
    v("isKinematic", isKinematic);
    v("useGravity", useGravity);
    v("freezeRotation", freezeRotation);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Get().Register(this);
}
void Rigidbody::OnDisable() {
    // A force queued just before deactivation must not push the body when it comes back
    // (pooled bullets are reused this way).
    continuousAccel_ = {};
    PhysicsWorld::Get().Unregister(this);
}

}  // namespace nb
