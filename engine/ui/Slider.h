// A value between minValue and maxValue (0 and 1 by default) shown by a fill rectangle whose
// anchors follow the value; dragging on it sets the value while it is interactable.
// Any value set is clamped into the range (a NaN counts as minValue), so callers may pass
// raw ratios such as gems / price.
#pragma once

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace nb {

class Slider : public Selectable, public IDragHandler {
    NB_COMPONENT(Slider)
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;    // stretched from the start edge to the value
    Ref<RectTransform> handleRect;  // optional knob placed at the value
    UIEvent<float> onValueChanged;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

    float value() const { return value_; }
    // Clamps, moves the fill, and fires onValueChanged when the value changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);
    float ClampValue(float v) const;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vector2 screen);
    float value_ = 0.0f;
};

}  // namespace nb
