// A tween made of other tweens, intervals and callbacks laid out on one timeline.
// Build it before it first plays (the frame after it is created); it loops, eases and
// completes like any tween. Tweens put into a sequence leave the service's own list and
// are driven by the sequence; endless loops inside a sequence play once.
#pragma once

#include <functional>

#include "engine/tween/TweenHandle.h"

namespace nb {

class SequenceDriver;

class Sequence : public TweenHandle {
public:
    Sequence() = default;
    static Sequence Create();

    // Adds the tween at the end of the timeline.
    Sequence Append(TweenHandle tween) const;
    // Adds the tween at the start time of the last appended (or joined) element.
    Sequence Join(TweenHandle tween) const;
    // Adds the tween at `time` seconds from the sequence start.
    Sequence Insert(float time, TweenHandle tween) const;
    Sequence AppendInterval(float seconds) const;
    Sequence AppendCallback(std::function<void()> fn) const;
    Sequence InsertCallback(float time, std::function<void()> fn) const;
    // Seconds from start to end of one cycle of the timeline.
    float Duration() const;

private:
    friend class TweenService;
    explicit Sequence(TweenHandle h) : TweenHandle(h) {}
    // The sequence behind a handle, ready to take members; null (and a warning) otherwise.
    static SequenceDriver* Editable(Tween* seq, const char* what);
};

}  // namespace nb
