#include "game/ui/PressScale.h"

#include <algorithm>

namespace {
// Ends after the frame that reaches `to`.
Routine ScaleOverTime(Transform* t, Vector3 from, Vector3 to, float seconds) {
    float elapsed = 0.0f;
    while (true) {
        elapsed += Time::deltaTime;
        const float k = std::min(elapsed / seconds, 1.0f);
        t->SetLocalScale(from + (to - from) * k);
        if (elapsed >= seconds) co_return;
        co_await NextFrame{};
    }
}
}  // namespace

void PressScale::Press(Behaviour& owner, Vector3 rest, float factor) {
    owner.StopRoutine(routine_);
    routine_ = owner.StartRoutine(ScaleOverTime(owner.transform(), rest, rest * factor, ZoomInTime));
}

void PressScale::Release(Behaviour& owner, Vector3 rest) {
    owner.StopRoutine(routine_);
    routine_ = {};
    owner.transform()->SetLocalScale(rest);
}
