#include "game/ui/PressScale.h"

#include <algorithm>

// Ends after the frame that reaches `to`. A member, not a free function: clang 14 with
// coverage instrumentation and debug info (the fuzz build) cannot assemble a free or static
// coroutine.
Routine PressScale::ScaleOverTime(Transform* t, Vector3 from, Vector3 to, float seconds) {
    float elapsed = 0.0f;
    while (true) {
        elapsed += Time::deltaTime;
        const float k = std::min(elapsed / seconds, 1.0f);
        t->SetLocalScale(from + (to - from) * k);
        if (elapsed >= seconds) co_return;
        co_await NextFrame{};
    }
}

void PressScale::Press(Behaviour& owner, Vector3 rest, float factor) {
    owner.StopRoutine(routine_);
    routine_ = owner.StartRoutine(ScaleOverTime(owner.transform(), rest, rest * factor, ZoomInTime));
}

void PressScale::Release(Behaviour& owner, Vector3 rest) {
    owner.StopRoutine(routine_);
    routine_ = {};
    owner.transform()->SetLocalScale(rest);
}
