/*
 * Forwards each call on a weak tween handle to the live tween behind it, if there is one. Every
 * method first resolves the slot and generation pair through TweenService, so no tween pointer is
 * kept between calls. Queries and playback controls resolve silently, while the settings pass
 * their name so that a stale handle logs a warning. Settings write straight into the tween's
 * fields and return the handle, so a chain carries on even when the tween is gone.
 */
#include "engine/tween/TweenHandle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenService.h"

namespace nb {

// The generation guards against slot reuse: releasing slot 3 at generation 1 moves it to 2, so
// handle (3, 1) resolves to null even after another tween takes that slot.
Tween* TweenHandle::Resolve(const char* what) const {
    Tween* t = TweenService::Get().Resolve(slot_, generation_);
    if (!t && what) Debug::LogWarning(std::string("Tween: ") + what + " on a tween that is no longer active");
    return t;
}

bool TweenHandle::IsActive() const {
    return Resolve(nullptr) != nullptr;
}

bool TweenHandle::IsPlaying() const {
    Tween* t = Resolve(nullptr);
    // A tween kept alive at its end may still have playing_ set, so completed_ is checked too.
    return t && t->playing_ && !t->completed_;
}

bool TweenHandle::IsComplete() const {
    Tween* t = Resolve(nullptr);
    return t && t->completed_;
}

float TweenHandle::Elapsed() const {
    Tween* t = Resolve(nullptr);
    return t ? static_cast<float>(t->elapsed_) : 0.0f;
}

void TweenHandle::Kill(bool complete) const {
    if (Tween* t = Resolve(nullptr)) t->Kill(complete);
}

void TweenHandle::Pause() const {
    if (Tween* t = Resolve(nullptr)) t->playing_ = false;
}

void TweenHandle::Play() const {
    // Only lifts a pause: completed_ is untouched, so a finished tween needs Restart to run again.
    if (Tween* t = Resolve(nullptr)) t->playing_ = true;
}

void TweenHandle::Restart() const {
    if (Tween* t = Resolve(nullptr)) t->Restart();
}

TweenHandle TweenHandle::SetEase(Ease e) const {
    if (Tween* t = Resolve("SetEase")) t->ease_ = e;
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    if (Tween* t = Resolve("SetDelay")) {
        // The delay is fixed once the tween has started or has a parent sequence. Otherwise
        // negative, NaN and infinite values all become 0.
        if (t->started_ || t->parent_)
            Debug::LogWarning(
                "Tween: SetDelay after the tween started playing or joined a sequence is ignored");
        else
            t->delay_ = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    }
    return *this;
}

TweenHandle TweenHandle::SetLoops(int count, LoopType type) const {
    if (Tween* t = Resolve("SetLoops")) {
        if (t->parent_) {
            Debug::LogWarning("Tween: SetLoops on a member of a sequence is ignored");
        } else {
            // Any negative count means endless: -5 is stored as -1, 0 as 1, and 3 stays 3.
            t->loops_ = count < 0 ? -1 : std::max(1, count);
            t->loopType_ = type;
        }
    }
    return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> fn) const {
    // There is one callback of each kind, so a second call replaces the first.
    if (Tween* t = Resolve("OnComplete")) t->onComplete_ = std::move(fn);
    return *this;
}

TweenHandle TweenHandle::OnUpdate(std::function<void()> fn) const {
    if (Tween* t = Resolve("OnUpdate")) t->onUpdate_ = std::move(fn);
    return *this;
}

TweenHandle TweenHandle::OnStepComplete(std::function<void()> fn) const {
    if (Tween* t = Resolve("OnStepComplete")) t->onStepComplete_ = std::move(fn);
    return *this;
}

TweenHandle TweenHandle::OnKill(std::function<void()> fn) const {
    if (Tween* t = Resolve("OnKill")) t->onKill_ = std::move(fn);
    return *this;
}

TweenHandle TweenHandle::SetUpdate(bool ignoreTimeScale) const {
    if (Tween* t = Resolve("SetUpdate")) t->ignoreTimeScale_ = ignoreTimeScale;
    return *this;
}

TweenHandle TweenHandle::SetTarget(const Object* target) const {
    if (Tween* t = Resolve("SetTarget")) {
        if (!target) {
            Debug::LogWarning("Tween: SetTarget with no object; the tween keeps its previous target");
            return *this;
        }
        // Invariant: while targetKey_ is set, links_[0] is the target's handle. SetLink appends at
        // the back to preserve this. Retargeting from A to B turns [A, owner] into [B, owner], so
        // A's destruction no longer matters to this tween but the owner's still does.
        const auto& h = target->handle();
        // The target sits first in the links (it names the tween in error reports).
        if (t->targetKey_ && !t->links_.empty()) t->links_.erase(t->links_.begin());
        t->links_.insert(t->links_.begin(), h);
        // TweenService::Kill(target) compares this same handle pointer, so it must change together
        // with the front link.
        t->targetKey_ = h.get();
    }
    return *this;
}

TweenHandle TweenHandle::SetLink(const GameObject* owner) const {
    if (Tween* t = Resolve("SetLink")) {
        if (!owner)
            Debug::LogWarning("Tween: SetLink with no object is ignored");
        else
            t->links_.push_back(owner->handle());
    }
    return *this;
}

TweenHandle TweenHandle::SetId(std::string id) const {
    if (Tween* t = Resolve("SetId")) t->id_ = std::move(id);
    return *this;
}

TweenHandle TweenHandle::SetRelative(bool relative) const {
    if (Tween* t = Resolve("SetRelative")) {
        // The driver forms the relative end from the start value, so the choice must be made
        // before that value is captured.
        if (t->captured_)
            Debug::LogWarning("Tween: SetRelative after the start value was read is ignored");
        else
            t->relative_ = relative;
    }
    return *this;
}

TweenHandle TweenHandle::From() const {
    if (Tween* t = Resolve("From")) {
        if (t->captured_ || t->sequence_) {
            Debug::LogWarning("Tween: From after the start value was read (or on a sequence) is ignored");
            return *this;
        }
        t->StartFrom();
    }
    return *this;
}

TweenHandle TweenHandle::SetAutoKill(bool autoKill) const {
    if (Tween* t = Resolve("SetAutoKill")) t->autoKill_ = autoKill;
    return *this;
}

}  // namespace nb
