// Fades a world sprite's alpha to 0 and back, `loops` times (yoyo), from the first frame.
#pragma once

#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenHandle.h"
#include "game/Engine.h"

class AutoFade : public Behaviour {
    NB_COMPONENT(AutoFade)
public:
    float durationFade = 1.0f;  // seconds per fade
    Ref<SpriteRenderer> group;
    int loops = -1;  // fades to play; -1 without end

    void Fields(FieldVisitor& v) override;
    void Start() override;

private:
    TweenHandle fade_;
};
