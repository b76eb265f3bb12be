/*
 * Turns pointer events into a scale effect and a click, with interactable and the
 * once-per-activation flag deciding whether onClick fires.
 */
#include "game/ui/RippleButton.h"

#include "engine/assets/FieldVisitor.h"
#include "game/ads/AdsManager.h"

void RippleButton::Fields(FieldVisitor& v) {
    v("invokeOnce", invokeOnce);
    v("activeScale", activeScale);
    v("interactable", interactable);
}

void RippleButton::Start() {
    // Press and release both work from this stored size, so repeated presses never compound the
    // scale.
    baseScale = transform()->localScale();
}

void RippleButton::OnEnable() {
    invoked = false;
}

void RippleButton::OnPointerDown(PointerEventData&) {
    if (!interactable) return;
    press_.Press(*this, baseScale, activeScale);
}

void RippleButton::OnPointerUp(PointerEventData&) {
    // Not gated by interactable: a button disabled while held still returns to its rest size.
    press_.Release(*this, baseScale);
}

void RippleButton::OnPointerClick(PointerEventData&) {
    if (!interactable || (invokeOnce && invoked)) return;
    onClick.Invoke();
    invoked = true;
}

void RippleButton::Continue() {
    Ref<RippleButton> self(this);
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    ads->ShowRewarded(
        [self] {
            if (self) self->Continuefunc();
        },
        {"Respawned"});
}

void RippleButton::Continuefunc() {
    Debug::Log("Ad watched");
}
