// A weak handle to a tween owned by the TweenService. The handle carries the tween's
// slot and the slot's generation: once the tween completes (and auto-kills) or is
// killed, the generation moves on and every old handle reads as inactive. Any call on
// an inactive handle does nothing (setting changes also log a warning, as they point at
// a caller holding a handle too long).
//
// Callbacks run on the main thread during the tween phase of the frame (or inside
// Kill(true)). Each one goes through World::Safe: an exception ends that call only and is
// logged. A callback written by game code should capture Ref<T>s of the scene objects it
// touches, never a bare `this` of a component: the tween may outlive the object. Use
// SetTarget/SetLink so the tween dies with the object it animates.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace nb {

class Object;
class GameObject;
class Tween;

class TweenHandle {
public:
    TweenHandle() = default;

    // Still alive: created, not killed, not completed-and-auto-killed.
    bool IsActive() const;
    bool IsPlaying() const;
    // Reached its end (only observable with SetAutoKill(false)).
    bool IsComplete() const;
    // Seconds played since it began, delay included.
    float Elapsed() const;

    // complete = false: the value stays where it is and no callback runs.
    // complete = true: the value jumps to its final end value and OnComplete runs once.
    void Kill(bool complete = false) const;
    void Pause() const;
    void Play() const;
    // Back to the start values, delay included, and playing.
    void Restart() const;

    // Fluent settings; each returns the same handle.
    TweenHandle SetEase(Ease e) const;
    TweenHandle SetDelay(float seconds) const;
    // count: cycles to play (-1 = endless; 0 counts as 1).
    TweenHandle SetLoops(int count, LoopType type = LoopType::Restart) const;
    TweenHandle OnComplete(std::function<void()> fn) const;
    TweenHandle OnUpdate(std::function<void()> fn) const;
    // After each finished cycle of a looping tween (and after the last).
    TweenHandle OnStepComplete(std::function<void()> fn) const;
    // Runs when the tween dies in any way except a silent death of its target.
    TweenHandle OnKill(std::function<void()> fn) const;
    // true (the default): the tween runs on the real clock and ignores Time::timeScale.
    // false: it runs on the game clock and stands still while the game is paused.
    TweenHandle SetUpdate(bool ignoreTimeScale) const;
    // The object the tween animates. Its destruction kills the tween silently: no
    // callback, no further setter call. Also the key of TweenService::Kill(target).
    TweenHandle SetTarget(const Object* target) const;
    // An owner whose destruction kills the tween silently, besides the target.
    TweenHandle SetLink(const GameObject* owner) const;
    TweenHandle SetId(std::string id) const;
    // The end value counts from the start value (end = start + end). Call before From().
    TweenHandle SetRelative(bool relative = true) const;
    // Plays from the given end value to the current value; jumps to the given value at once.
    TweenHandle From() const;
    // false: the tween stays alive at its end (for Restart) until killed.
    TweenHandle SetAutoKill(bool autoKill) const;

    bool operator==(const TweenHandle&) const = default;
    explicit operator bool() const { return IsActive(); }

    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }
    // Engine-internal: the live tween, or null; `what` names the operation for the
    // stale-handle warning (null: no warning).
    Tween* Resolve(const char* what) const;

protected:
    friend class TweenService;
    friend class Tween;
    TweenHandle(uint32_t slot, uint32_t generation) : slot_(slot), generation_(generation) {}

    uint32_t slot_ = 0;
    uint32_t generation_ = 0;  // 0 is never a live generation: a default handle is empty
};

}  // namespace nb
