// A small animation controller: named parameters (floats, bools, triggers), a current
// state with a playback speed, and procedural motion on the object it sits on, so the
// game's one-picture characters still walk, breathe and pop.
//
// Motion by state and parameters (all in the object's local space, on top of its rest pose):
//   - "Velocity" above walkThreshold: a walk bob, the picture squashes and stretches at a
//     rate proportional to the velocity (walkRate cycles per unit of speed per second);
//   - otherwise an idle breath (a slow, small scale pulse) when idleAmount > 0;
//   - Play(state) of a one-shot state ("Pop", "Shake", "Punch") runs it once and returns to
//     "Idle"; its length is `oneShotSeconds` divided by `speed`.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace nb {

class Animator : public Behaviour, public AnimatorMotion {
    NB_COMPONENT(Animator)
public:
    float walkThreshold = 0.1f;  // "Velocity" above this walks

    void SetFloat(const std::string& name, float v) { floats_[name] = v; }
    float GetFloat(const std::string& name) const;
    void SetBool(const std::string& name, bool v) { bools_[name] = v; }
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name) { triggers_[name] = true; }
    void ResetTrigger(const std::string& name) { triggers_.erase(name); }
    // True once per SetTrigger; the state machine of the caller consumes it.
    bool ConsumeTrigger(const std::string& name);
    void Play(const std::string& state);
    // Takes the motion settings of `c` (null keeps the current ones); the state plays on.
    void SetController(std::shared_ptr<AnimatorController> c);
    const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_; }
    const std::string& currentState() const { return state_; }
    float stateTime() const { return stateTime_; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void Fields(FieldVisitor& v) override;

private:
    std::shared_ptr<AnimatorController> controller_;
    std::map<std::string, float> floats_;
    std::map<std::string, bool> bools_;
    std::map<std::string, bool> triggers_;
    std::string state_ = "Idle";
    float stateTime_ = 0;
    float phase_ = 0;
    Vector3 restScale_{1, 1, 1};
    Vector3 restPosition_{};
    bool haveRest_ = false;
};

}  // namespace nb
