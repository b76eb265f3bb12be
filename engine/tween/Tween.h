// Tweens: timed changes of a value, one-shot timers and sequences, owned by the
// TweenService and reached through TweenHandle.
//
//   Tween::To<float>([r] { return r->alpha; }, [r](float a) { r->alpha = a; }, 0.0f, 0.3f)
//       .SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).SetTarget(r.get());
//   Tween::DelayedCall(1.5f, [ref] { if (ref) ref->ShowResult(); });
//
// A tween plays on the real clock by default (SetUpdate(false) for the game clock), reads
// its start value when it first plays (after its delay) and always finishes on its exact
// end value. A tween created inside a tween callback first plays on the next update.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenDriver.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/ValueDriver.h"

namespace nb {

struct ObjectHandle;
class SequenceDriver;

class Tween {
public:
    // Animates from getter() to `end` over `duration` seconds, for T in float, Vector2,
    // Vector3, Color and Quaternion (normalised linear interpolation).
    template <class T>
    static TweenHandle To(std::function<T()> getter, std::function<void(T)> setter,
                          std::type_identity_t<T> end, float duration, bool snapping = false);
    // Calls fn once after `seconds` (real seconds unless ignoreTimeScale is false).
    static TweenHandle DelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale = true);
    // A tween with a driver of the caller's own (transform helpers use this).
    static TweenHandle Make(std::unique_ptr<TweenDriver> driver, float duration);

    ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

private:
    friend class TweenService;
    friend class TweenHandle;
    friend class Sequence;
    friend class SequenceDriver;

    static constexpr double kEndless = std::numeric_limits<double>::infinity();

    Tween(std::unique_ptr<TweenDriver> driver, float duration);

    // One update of a tween in the service's list.
    void Advance(double dt);
    // Puts the tween at `e` seconds since it began (delay included), forwards or backwards.
    void Goto(double e);
    void GotoImpl(double e);
    // Final value at once, OnUpdate and OnComplete.
    void JumpToEnd();
    void Kill(bool complete);
    // Dies without any callback: its target or owner was destroyed.
    void KillSilently();
    void Restart();
    // Reads the current value as the end, and jumps to the given value as the start.
    void StartFrom();
    void ApplyCycle(int64_t cycle, double fraction);
    void ApplyCycleEnd(int64_t cycle);
    bool Capture();
    bool LinksAlive() const;
    int64_t Cycles() const;  // -1 when endless
    double FullDuration() const;
    const Object* Who() const;
    // Runs fn (a driver call) after checking the links; false when the tween died on the way.
    template <class F>
    bool DriverCall(const char* what, F&& fn);
    void Fire(const std::function<void()>& cb, const char* what);
    void FinishPendingComplete();

    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
    std::unique_ptr<TweenDriver> driver_;
    SequenceDriver* sequence_ = nullptr;  // driver_ viewed as a sequence, when it is one
    Tween* parent_ = nullptr;             // the sequence this tween was put into

    // settings
    double duration_ = 0;
    double delay_ = 0;
    Ease ease_ = Ease::OutQuad;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool ignoreTimeScale_ = true;
    bool relative_ = false;
    bool autoKill_ = true;
    bool playing_ = true;
    std::vector<std::shared_ptr<ObjectHandle>> links_;  // target first, then owners
    const ObjectHandle* targetKey_ = nullptr;           // for Kill(target)
    std::string id_;
    std::function<void()> onComplete_, onUpdate_, onStepComplete_, onKill_;

    // state
    double elapsed_ = 0;
    int64_t completedCycles_ = 0;
    bool captured_ = false;
    bool started_ = false;
    bool completed_ = false;
    bool killed_ = false;
    bool busy_ = false;  // inside Goto: a Kill(true) from a callback waits for it to unwind
    bool completeRequested_ = false;
};

template <class T>
TweenHandle Tween::To(std::function<T()> getter, std::function<void(T)> setter, std::type_identity_t<T> end,
                      float duration, bool snapping) {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                      std::is_same_v<T, Color> || std::is_same_v<T, Quaternion>,
                  "Tween::To animates float, Vector2, Vector3, Color or Quaternion values");
    return Make(std::make_unique<ValueDriver<T>>(std::move(getter), std::move(setter), end, snapping),
                duration);
}

}  // namespace nb
