/*
 * Starts one endless tween that carries the object away from its starting place and back at
 * constant speed, in local or world space by isUI.
 */
#include "game/gameplay/AnimHand.h"

#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/TransformTweens.h"

void AnimHand::Start() {
    Transform* t = transform();
    if (isUI) {
        tween = DOLocalMoveY(t, t->localPosition().y - kScreenDrop, kSeconds);
    } else {
        const Vector3 p = t->position();
        tween = DOMove(t, {p.x - kWorldShift, p.y, p.z - kWorldShift}, kSeconds);
    }
    tween.SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
}
