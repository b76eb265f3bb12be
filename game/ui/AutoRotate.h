// Spins its object about the local z axis, one turn every 15 s, while active (ray bursts,
// glows behind rewards).
#pragma once

#include "engine/tween/TweenHandle.h"
#include "game/Engine.h"

class AutoRotate : public Behaviour {
    NB_COMPONENT(AutoRotate)
public:
    static constexpr float kTurnSeconds = 15.0f;

    TweenHandle rotate;

    void OnEnable() override;
    void OnDisable() override;
};
