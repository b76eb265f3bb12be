/*
 * Turns a pointer press and its release into one click for the registered listeners. The press
 * shrinks the object from the scale read in Start; the release fires the click if allowed, then
 * restores that scale.
 */
#include "game/ui/ButtonBase.h"

#include <algorithm>

#include "engine/assets/FieldVisitor.h"

void ButtonBase::Fields(FieldVisitor& v) {
    v("clickScale", clickScale);
    v("invokeOnce", invokeOnce);
    v("interactable", interactable);
}

void ButtonBase::Start() {
    originScale = transform()->localScale();
}

void ButtonBase::OnEnable() {
    // Enabling the object again re-arms an invokeOnce button.
    invoked = false;
}

void ButtonBase::OnPointerDown(PointerEventData&) {
    pointerDown = true;
    if (!interactable) return;
    press_.Press(*this, originScale, clickScale);
}

void ButtonBase::OnPointerUp(PointerEventData&) {
    if (!pointerDown) return;
    if (interactable && !(invokeOnce && invoked)) {
        // Set before the listeners run, so one that calls ResetInvokeState leaves the button
        // armed.
        invoked = true;
        InvokeOnClick();
    }
    pointerDown = false;
    press_.Release(*this, originScale);
}

void ButtonBase::SetState(bool enable) {
    interactable = enable;
}

void ButtonBase::InvokeOnClick() {
    // A copy: a listener may add or remove listeners while the click runs.
    std::vector<EventHandler<>> copy = onClick;
    for (const EventHandler<>& h : copy)
        if (h) h();
}

void ButtonBase::AddListener(const EventHandler<>& action, bool resetAll) {
    if (resetAll)
        onClick.clear();
    else
        std::erase_if(onClick, [&](const EventHandler<>& h) { return h.code() == action.code(); });
    // A handler added again moves to the end: A, B plus A gives B, A.
    onClick.push_back(action);
}
