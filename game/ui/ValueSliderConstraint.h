// Mirrors one slider's value into another every frame while active.
#pragma once

#include "engine/ui/Slider.h"
#include "game/Engine.h"

class ValueSliderConstraint : public Behaviour {
    NB_COMPONENT(ValueSliderConstraint)
public:
    Ref<Slider> sourceSlider;
    Ref<Slider> slider;
    bool isActive = true;

    void Fields(FieldVisitor& v) override;
    void Update() override;
};
