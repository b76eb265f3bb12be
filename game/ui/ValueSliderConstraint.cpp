/*
 * Copies the source slider's value to the other slider, one way, once both are assigned.
 */
#include "game/ui/ValueSliderConstraint.h"

#include "engine/assets/FieldVisitor.h"

void ValueSliderConstraint::Fields(FieldVisitor& v) {
    v("sourceSlider", sourceSlider);
    v("slider", slider);
    v("isActive", isActive);
}

void ValueSliderConstraint::Update() {
    if (isActive && sourceSlider && slider) slider->SetValue(sourceSlider->value());
}
