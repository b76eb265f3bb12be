/*
 * Animates an object purely by scaling it around the rest scale captured in Awake. Each Update
 * advances the state's clock, then either plays out a timed one-shot or lets the "Velocity"
 * parameter choose between Walk and Idle. The result is written as a multiple of the rest scale,
 * so errors never build up from frame to frame.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace nb {

float Animator::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

// Reading a trigger erases it, so one setting is seen by one caller.
bool Animator::ConsumeTrigger(const std::string& name) {
    auto it = triggers_.find(name);
    if (it == triggers_.end()) return false;
    triggers_.erase(it);
    return true;
}

void Animator::Play(const std::string& state) {
    state_ = state;
    stateTime_ = 0;
}

// Copies the motion settings out of the controller, so later edits to it do not reach this
// animator. Null keeps the current settings.
void Animator::SetController(std::shared_ptr<AnimatorController> c) {
    controller_ = std::move(c);
    if (controller_) static_cast<AnimatorMotion&>(*this) = *controller_;
}

void Animator::Awake() {
    restScale_ = transform()->localScale();
    restPosition_ = transform()->localPosition();
    haveRest_ = true;
}

void Animator::OnDisable() {
    // Leave the object at its rest pose, never mid-squash.
    if (haveRest_) transform()->SetLocalScale(restScale_);
}

void Animator::Update() {
    float dt = Time::deltaTime * speed;
    stateTime_ += dt;
    float k = 1.0f;  // uniform scale factor on top of the rest pose
    float sx = 1.0f, sy = 1.0f;
    bool oneShot = state_ == "Pop" || state_ == "Punch" || state_ == "Shake";
    if (oneShot) {
        // The floor keeps a zero length from dividing by zero.
        float len = std::max(0.01f, oneShotSeconds);
        // Halfway through, t = 0.5 gives k = 1.125; both ends give 1.
        float t = Mathf::Clamp01(stateTime_ / len);
        // A quick overshoot that settles back to rest.
        k = 1.0f + 0.25f * std::sin(t * Mathf::PI) * (1.0f - t);
        if (t >= 1.0f) Play("Idle");
    } else {
        float v = GetFloat("Velocity");
        if (v > walkThreshold) {
            // Play zeroes the state clock, so it is called only on a change.
            if (state_ != "Walk") Play("Walk");
            // Accumulating the phase keeps the wave continuous when the velocity changes.
            phase_ += dt * v * walkRate * 2.0f * Mathf::PI;
            float s = std::sin(phase_);
            sx = 1.0f + walkAmount * s;
            sy = 1.0f - walkAmount * s;
        } else {
            if (state_ != "Idle") Play("Idle");
            phase_ += dt * idleRate * 2.0f * Mathf::PI;
            k = 1.0f + idleAmount * std::sin(phase_);
        }
    }
    // Pictures lie flat on the floor: their local x/y are the floor axes.
    transform()->SetLocalScale({restScale_.x * k * sx, restScale_.y * k * sy, restScale_.z});
}

void Animator::Fields(FieldVisitor& v) {
    MotionFields(v);
    v("walkThreshold", walkThreshold);
}

}  // namespace nb
