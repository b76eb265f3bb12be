/*
 * Plays a sequence by turning the owner tween's progress into a time on the timeline and bringing
 * its members to that time. Adding members extends the timeline until Capture sorts and locks it.
 * Apply and ApplyEdge then pass through EnterCycle to Seek, which compares the new time with
 * localTime_ to choose a forward or a backward pass.
 */
#include "engine/tween/SequenceDriver.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/tween/Tween.h"

namespace nb {

SequenceDriver::~SequenceDriver() = default;

// Moves cursor_ only when this tween ends later than what is there: a 1 s tween at 0 joined by a 2
// s one leaves cursor_ at 2. The length must be finite, since FullDuration is infinite for endless
// loops.
void SequenceDriver::Add(double at, std::unique_ptr<Tween> tween) {
    double length = tween->FullDuration();
    Item it;
    it.at = at;
    it.tween = std::move(tween);
    items_.push_back(std::move(it));
    lastStart_ = at;
    cursor_ = std::max(cursor_, at + length);
    duration_ = std::max(duration_, at + length);
}

void SequenceDriver::AddCallback(double at, std::function<void()> fn) {
    Item it;
    it.at = at;
    it.callback = std::move(fn);
    items_.push_back(std::move(it));
    duration_ = std::max(duration_, at);
}

void SequenceDriver::AddInterval(double seconds) {
    cursor_ += std::max(0.0, seconds);
    duration_ = std::max(duration_, cursor_);
}

void SequenceDriver::Capture() {
    locked_ = true;
    // Same start time: insertion order stays.
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.at < b.at; });
}

void SequenceDriver::EnterCycle(int64_t cycle) {
    if (cycle == cycle_) return;
    bool restart = cycle_ >= 0 && owner_->loopType_ != LoopType::Yoyo;
    cycle_ = cycle;
    if (restart) Rewind();
}

// Seek(0) leaves a callback at 0 s marked as fired, because 0 is not before its start, so the loop
// clears every mark.
void SequenceDriver::Rewind() {
    Seek(0);
    for (auto& it : items_) it.fired = false;
    localTime_ = 0;
}

void SequenceDriver::Apply(float p, int64_t cycle) {
    EnterCycle(cycle);
    Seek(std::clamp(static_cast<double>(p), 0.0, 1.0) * duration_);
}

void SequenceDriver::ApplyEdge(bool atEnd, int64_t cycle) {
    EnterCycle(cycle);
    Seek(atEnd ? duration_ : 0.0);
}

void SequenceDriver::Seek(double to) {
    if (to >= localTime_) {
        for (size_t i = 0; i < items_.size(); ++i) {
            // A callback killed the sequence: stop here (a Kill(true) still plays to the end).
            if (owner_->killed_ && !owner_->completeRequested_) return;
            Item& it = items_[i];
            if (to < it.at) break;
            if (it.tween) {
                Tween* t = it.tween.get();
                if (t->killed_) continue;
                // Time past a member's end is cut to its full length. The started_ test lets a
                // member begin when local is still 0.
                double local = std::min(to - it.at, t->FullDuration());
                if (local > t->elapsed_ || !t->started_) t->Goto(local);
            } else if (!it.fired) {
                it.fired = true;
                auto fn = it.callback;  // the callback may kill the sequence, and with it this list
                owner_->Fire(fn, "sequence callback");
            }
        }
    } else {
        // Reverse order lets the earliest member write last when several change the same value.
        for (size_t i = items_.size(); i-- > 0;) {
            Item& it = items_[i];
            if (it.tween) {
                Tween* t = it.tween.get();
                if (t->killed_ || !t->started_) continue;
                double local = std::max(0.0, to - it.at);
                if (local < t->elapsed_) t->Goto(local);
            } else if (to < it.at) {
                // Seeking from 2 s back to 0.5 s re-arms a callback at 1 s.
                it.fired = false;
            }
        }
    }
    localTime_ = to;
}

}  // namespace nb
