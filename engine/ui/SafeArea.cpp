/*
 * Converts the screen's inset pixels into fractional anchors on the element's own RectTransform,
 * and redoes it on each update, so a resize or rotation needs no notification.
 */
#include "engine/ui/SafeArea.h"

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace nb {

void SafeArea::Fields(FieldVisitor&) {}
void SafeArea::OnEnable() {
    Apply();
}
void SafeArea::Update() {
    Apply();
}

void SafeArea::Apply() {
    auto* rt = gameObject()->GetComponent<RectTransform>();
    if (!rt || Screen::width <= 0 || Screen::height <= 0) return;
    const Screen::Insets& in = Screen::safeInsets;
    float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    // Insets wider than the screen leave a sliver in the middle rather than a negative rectangle.
    float l = std::clamp(in.left / w, 0.0f, 0.45f), r = std::clamp(in.right / w, 0.0f, 0.45f);
    // With a height of 2000 and a top inset of 100, t is 0.05, so the upper anchor lands at 0.95.
    float b = std::clamp(in.bottom / h, 0.0f, 0.45f), t = std::clamp(in.top / h, 0.0f, 0.45f);
    rt->anchorMin = {l, b};
    rt->anchorMax = {1.0f - r, 1.0f - t};
    rt->anchoredPosition = {0, 0};
    rt->sizeDelta = {0, 0};
}

}  // namespace nb
