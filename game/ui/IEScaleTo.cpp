/*
 * Runs scale changes as coroutines that all end up in IEScale, which waits out the delay, sets the
 * start scale and then interpolates once per frame. The public calls start it as a routine of its
 * own and hand back the handle, while the auto run awaits it inside its own routine, so its passes
 * follow one another.
 */
#include "game/ui/IEScaleTo.h"

#include <algorithm>

#include "engine/assets/FieldVisitor.h"

void IEScaleTo::Fields(FieldVisitor& v) {
    v("autoRun", autoRun);
    v("loop", loop);
    v("scaleType", scaleType);
    v("scaleFrom", scaleFrom);
    v("scaleTo", scaleTo);
    v("duration", duration);
    v("startDelay", startDelay);
}

void IEScaleTo::OnEnable() {
    if (autoRun && scaleType != ScaleType::None) StartRoutine(IEAutoRun());
}

RoutineHandle IEScaleTo::ZoomIn(float time, float delayTime, std::function<void()> callback) {
    // The target is the scale read at this call, not after the delay.
    return ScaleTo(Vector3(0, 0, 0), transform()->localScale(), time, delayTime, std::move(callback));
}

RoutineHandle IEScaleTo::ZoomOut(float time, float delayTime, std::function<void()> callback) {
    return ScaleTo(transform()->localScale(), Vector3(0, 0, 0), time, delayTime, std::move(callback));
}

RoutineHandle IEScaleTo::ScaleTo(Vector3 fro, Vector3 to, float time, float delayTime,
                                 std::function<void()> callback) {
    return StartRoutine(IEScale(fro, to, time, delayTime, std::move(callback)));
}

Routine IEScaleTo::IEScale(Vector3 fro, Vector3 to, float time, float delayTime,
                           std::function<void()> callback) {
    if (delayTime > 0) co_await WaitForSeconds{delayTime};
    transform()->SetLocalScale(fro);
    float elapsed = 0.0f;
    while (elapsed < time) {
        co_await NextFrame{};
        elapsed += Time::deltaTime;
        // The clamp stops a long frame from overshooting: with time 0.3 and two frames of 0.2 s, k
        // is 0.67, then 1 rather than 1.33.
        const float k = time > 0 ? std::min(elapsed / time, 1.0f) : 1.0f;
        transform()->SetLocalScale(fro + (to - fro) * k);
    }
    // With a time of zero or less the loop never runs, and this line alone applies the target.
    transform()->SetLocalScale(to);
    if (callback) callback();
}

Routine IEScaleTo::IEAutoRun() {
    do {
        if (scaleType == ScaleType::Flicker) {
            co_await IEScale(scaleFrom, scaleTo, duration, 0.0f, {});
            co_await IEScale(scaleTo, scaleFrom, duration, 0.0f, {});
        } else {
            // In a loop the delay is waited again before each pass.
            co_await IEScale(scaleFrom, scaleTo, duration, startDelay, {});
        }
        // A zero-length run must still yield, or an endless loop would never leave this frame.
        if (duration <= 0) co_await NextFrame{};
    } while (loop);
}
