// Shakes its object for 1.5 s every 4.5 s while active, to call attention to a button.
#pragma once

#include "engine/tween/TweenHandle.h"
#include "game/Engine.h"

class AutoShake : public Behaviour {
    NB_COMPONENT(AutoShake)
public:
    static constexpr float kShakeSeconds = 1.5f;
    static constexpr float kStrength = 25.0f;  // reference pixels
    static constexpr int kVibrato = 15;
    static constexpr float kRandomness = -30.0f;
    static constexpr float kPause = 3.0f;  // seconds between shakes (unscaled)

    TweenHandle tweenShake;  // the running shake, or the pause before the next one
    Vector3 startPos;
    bool isInit = false;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Shake();
    bool enabledOnce_ = false;
};
