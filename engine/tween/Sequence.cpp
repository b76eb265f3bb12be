/*
 * Builds a timeline of tweens, gaps and callbacks on top of an ordinary tween whose driver is a
 * SequenceDriver. Append, Join and Insert all end in Insert, which takes ownership of the member
 * from the TweenService and hands it to the driver. Each successful edit copies the driver's new
 * length into the tween's duration_. Edits are accepted only until the driver is locked; a refused
 * one leaves the timeline as it was and still returns the sequence, so call chains go on.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/tween/SequenceDriver.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenService.h"

namespace nb {

// The gate for every edit: returns null, with a warning, for a plain tween or a locked sequence,
// and null without a warning of its own when there is no tween.
SequenceDriver* Sequence::Editable(Tween* seq, const char* what) {
    if (!seq) return nullptr;
    if (!seq->sequence_ || seq->sequence_->locked()) {
        Debug::LogWarning(std::string("Sequence: ") + what +
                          (seq->sequence_ ? " after the sequence started playing is ignored"
                                          : " on a tween that is not a sequence is ignored"));
        return nullptr;
    }
    return seq->sequence_;
}

Sequence Sequence::Create() {
    TweenHandle h = Tween::Make(nullptr, 0.0f);
    Tween* t = h.Resolve("Sequence");
    // Linear, so that the timeline's position follows elapsed time evenly and members keep their
    // own eases.
    t->ease_ = Ease::Linear;
    auto driver = std::make_unique<SequenceDriver>(t);
    // sequence_ is a non-owning pointer to the driver that driver_ owns; it has to be taken before
    // the move empties the unique_ptr.
    t->sequence_ = driver.get();
    t->driver_ = std::move(driver);
    return Sequence(h);
}

Sequence Sequence::Insert(float time, TweenHandle tween) const {
    SequenceDriver* seq = Editable(Resolve("Insert"), "Insert");
    Tween* member = tween.Resolve("Sequence member");
    if (!seq || !member) return *this;
    Tween* self = Resolve(nullptr);
    bool ownAncestor = false;
    // Walks from this sequence up through its parents, so adding a sequence to itself or to one of
    // its descendants is refused; otherwise the ownership would form a cycle.
    for (Tween* p = self; p; p = p->parent_) ownAncestor |= p == member;
    if (member->parent_ || member->started_ || ownAncestor) {
        Debug::LogWarning(
            "Sequence: a tween that already played, or already sits in a sequence, cannot join one");
        return *this;
    }
    // Ownership moves only after all the checks, so a refused tween stays with the service.
    std::unique_ptr<Tween> owned = TweenService::Get().Detach(member);
    if (!owned) return *this;
    // A negative loop count means endless, which would leave the sequence without a finite length.
    if (owned->loops_ < 0) {
        Debug::LogWarning("Sequence: an endless tween inside a sequence plays once");
        owned->loops_ = 1;
    }
    owned->parent_ = self;
    // A negative, infinite or NaN time is placed at 0.
    seq->Add(std::isfinite(time) ? std::max(0.0, double(time)) : 0.0, std::move(owned));
    self->duration_ = seq->Duration();
    return *this;
}

// Starts the tween at the driver's cursor. Checking here as well means a refused call returns
// before Insert could warn again.
Sequence Sequence::Append(TweenHandle tween) const {
    SequenceDriver* seq = Editable(Resolve("Append"), "Append");
    if (!seq) return *this;
    return Insert(static_cast<float>(seq->cursor()), tween);
}

// Starts the tween at the driver's last start time instead of its cursor, so it runs alongside the
// earlier member.
Sequence Sequence::Join(TweenHandle tween) const {
    SequenceDriver* seq = Editable(Resolve("Join"), "Join");
    if (!seq) return *this;
    return Insert(static_cast<float>(seq->lastStart()), tween);
}

Sequence Sequence::AppendInterval(float seconds) const {
    if (SequenceDriver* seq = Editable(Resolve("AppendInterval"), "AppendInterval")) {
        // An infinite or NaN gap counts as 0, which keeps the total length finite.
        seq->AddInterval(std::isfinite(seconds) ? seconds : 0.0);
        Resolve(nullptr)->duration_ = seq->Duration();
    }
    return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> fn) const {
    SequenceDriver* seq = Editable(Resolve("AppendCallback"), "AppendCallback");
    if (!seq) return *this;
    return InsertCallback(static_cast<float>(seq->cursor()), std::move(fn));
}

Sequence Sequence::InsertCallback(float time, std::function<void()> fn) const {
    if (SequenceDriver* seq = Editable(Resolve("InsertCallback"), "InsertCallback")) {
        seq->AddCallback(std::isfinite(time) ? std::max(0.0, double(time)) : 0.0, std::move(fn));
        Resolve(nullptr)->duration_ = seq->Duration();
    }
    return *this;
}

// Asks the driver directly; a missing tween or one that is not a sequence gives 0.
float Sequence::Duration() const {
    Tween* t = Resolve(nullptr);
    return t && t->sequence_ ? static_cast<float>(t->sequence_->Duration()) : 0.0f;
}

}  // namespace nb
