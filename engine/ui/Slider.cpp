/*
 * Maps a stored value to the anchors of a fill and a handle, and maps pointer positions back to a
 * value. Setters and pointer input meet in Set, which clamps, stores, redraws and then notifies.
 * Awake bypasses it: it clamps the stored value and redraws without firing the event.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldVisitor.h"
#include "engine/scene/GameObject.h"

namespace nb {

void Slider::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("minValue", minValue);
    v("maxValue", maxValue);
    v("wholeNumbers", wholeNumbers);
    v("direction", direction);
    v("fillRect", fillRect);
    v("handleRect", handleRect);
    v("value", value_);
}

void Slider::Awake() {
    Selectable::Awake();
    value_ = ClampValue(value_);
    UpdateVisuals();
}

// The ends may be given in reverse, but std::clamp needs them ordered. NaN is replaced first
// because clamping would let it through.
float Slider::ClampValue(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = minValue;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

// Compares after clamping, so setting 1.5 on a 0 to 1 slider already at 1 fires nothing. Visuals
// are updated before listeners run, and also when the value is unchanged.
void Slider::Set(float v, bool notify) {
    float nv = ClampValue(v);
    bool changed = nv != value_;
    value_ = nv;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A reversed one works: from 10 to 0, value 4 gives -6 /
    // -10 = 0.6.
    if (maxValue == minValue) return 0.0f;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
    if (std::isnan(n)) n = 0;
    SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f));
}

// At n = 0.25 with RightToLeft, the fill spans 0.75 to 1 on x and both handle anchors sit at 0.75;
// the other axis stays stretched from 0 to 1.
void Slider::UpdateVisuals() {
    float n = normalizedValue();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = horizontal ? 0 : 1;
    auto set = [axis](Vector2& v, float f) { (axis == 0 ? v.x : v.y) = f; };
    if (RectTransform* fill = fillRect.get()) {
        Vector2 aMin{0, 0}, aMax{1, 1};
        if (reversed)
            set(aMin, 1 - n);
        else
            set(aMax, n);
        fill->anchorMin = aMin;
        fill->anchorMax = aMax;
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 aMin{0, 0}, aMax{1, 1};
        float at = reversed ? 1 - n : n;
        set(aMin, at);
        set(aMax, at);
        handle->anchorMin = aMin;
        handle->anchorMax = aMax;
    }
}

void Slider::SetFromPointer(Vector2 screen) {
    // The area the fill moves in: the fill's parent, else the slider itself.
    RectTransform* area = fillRect ? fillRect->parentRect() : nullptr;
    if (!area) area = gameObject()->GetComponent<RectTransform>();
    Vector2 local;
    if (!area || !area->ScreenToLocal(screen, local)) return;
    Rect r = area->rect();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    float len = horizontal ? r.width : r.height;
    if (len <= 0) return;
    // For r.x = -100, a width of 200 and local.x = 50, n is 0.75, or 0.25 when reversed. Positions
    // outside the area are clamped later, so dragging past an end holds that end.
    float n = horizontal ? (local.x - r.x) / len : (local.y - r.y) / len;
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

}  // namespace nb
