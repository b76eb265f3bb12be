// What a tween animates: the tween keeps the clock, the loops and the callbacks, the
// driver turns a progress value into a setter call. Engine-internal; owned by its Tween.
// Every call reaches game code (getters, setters), so the Tween makes each one through
// World::Safe and only after checking that the tween's target is still alive.
#pragma once

#include <cstdint>

namespace nb {

class TweenDriver {
public:
    virtual ~TweenDriver() = default;
    // Reads the start value. Runs once, when the tween first plays (after its delay).
    virtual void Capture() {}
    // The end value becomes start + end.
    virtual void MakeRelative() {}
    // Swaps start and end, for tweens that play from a given value to the current one.
    virtual void SwapForFrom() {}
    // Sets the value for eased progress p (may leave [0, 1] for back and elastic curves)
    // in cycle `cycle` (counts cycles of an incremental loop; 0 otherwise).
    virtual void Apply(float p, int64_t cycle) = 0;
    // Sets the exact start (atEnd false) or end value of cycle `cycle`.
    virtual void ApplyEdge(bool atEnd, int64_t cycle) = 0;
    // Back to the very start, for Restart().
    virtual void Rewind() { ApplyEdge(false, 0); }
};

}  // namespace nb
