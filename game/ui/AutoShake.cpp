#include "game/ui/AutoShake.h"

#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

void AutoShake::Start() {
    startPos = transform()->position();
    isInit = true;
}

void AutoShake::OnEnable() {
    Shake();
    // A shake cut short by a deactivation leaves the object off its place; put it back.
    if (enabledOnce_ && isInit) transform()->SetPosition(startPos);
    enabledOnce_ = true;
}

void AutoShake::OnDisable() {
    tweenShake.Kill(false);
}

void AutoShake::Shake() {
    tweenShake.Kill(false);
    Ref<AutoShake> self(this);
    tweenShake = DOShakePosition(transform(), kShakeSeconds, kStrength, kVibrato, kRandomness, true, true)
                     .SetEase(Ease::Flash)
                     .OnComplete([self] {
                         if (!self) return;
                         // The pause is held in tweenShake too, so a deactivation cancels it.
                         self->tweenShake = Tween::DelayedCall(kPause, [self] {
                             if (self && self->isActiveAndEnabled()) self->Shake();
                         });
                     });
}
