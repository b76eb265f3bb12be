/*
 * Runs an endless tween between enable and disable; each loop ends a full turn on, so Restart
 * shows no jump.
 */
#include "game/ui/AutoRotate.h"

#include "engine/tween/TransformTweens.h"

void AutoRotate::OnEnable() {
    rotate.Kill(false);
    rotate = DOLocalRotate(transform(), {0, 0, -360}, kTurnSeconds, RotateMode::FastBeyond360)
                 .SetEase(Ease::Linear)
                 .SetLoops(-1, LoopType::Restart);
}

void AutoRotate::OnDisable() {
    rotate.Kill(false);
}
