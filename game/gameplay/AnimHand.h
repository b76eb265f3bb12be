// The pointing hand of the tutorial: moves back and forth to show where to drag. A hand on
// the screen moves 100 units down its local y; a hand in the level moves 1.5 units towards
// -x and -z. Each way takes 0.4 s, for as long as the hand lives.
#pragma once

#include "engine/assets/FieldVisitor.h"
#include "engine/tween/TweenHandle.h"
#include "game/Engine.h"

class AnimHand : public Behaviour {
    NB_COMPONENT(AnimHand)
public:
    static constexpr float kSeconds = 0.4f;
    static constexpr float kScreenDrop = 100.0f;  // canvas units
    static constexpr float kWorldShift = 1.5f;    // world units on x and z

    bool isUI = false;
    TweenHandle tween;

    void Fields(FieldVisitor& v) override { v("isUI", isUI); }
    void Start() override;
};
