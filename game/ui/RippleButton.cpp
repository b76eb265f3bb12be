#include "game/ui/RippleButton.h"

#include <algorithm>

#include "game/ads/AdsManager.h"

void RippleButton::Fields(FieldVisitor& v) {
    v("invokeOnce", invokeOnce);
    v("activeScale", activeScale);
    v("interactable", interactable);
    v("playSoundClick", playSoundClick);
}

void RippleButton::Start() {
    baseScale = transform()->localScale();
}

void RippleButton::OnEnable() {
    invoked = false;
}

void RippleButton::OnPointerDown(PointerEventData&) {
    if (!interactable) return;
    StopRoutine(press_);
    press_ = StartRoutine(IEPress());
}

void RippleButton::OnPointerUp(PointerEventData&) {
    StopRoutine(press_);
    press_ = {};
    transform()->SetLocalScale(baseScale);
}

void RippleButton::OnPointerClick(PointerEventData&) {
    if (!interactable || (invokeOnce && invoked)) return;
    onClick.Invoke();
    invoked = true;
}

// Grows from baseScale to baseScale × activeScale over ZoomInTime on the game clock; the
// routine ends after the frame that reaches the full size.
Routine RippleButton::IEPress() {
    float elapsed = 0.0f;
    const Vector3 from = baseScale;
    const Vector3 to = baseScale * activeScale;
    while (true) {
        elapsed += Time::deltaTime;
        const float k = std::min(elapsed / ZoomInTime, 1.0f);
        transform()->SetLocalScale(from + (to - from) * k);
        if (elapsed >= ZoomInTime) co_return;
        co_await NextFrame{};
    }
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
