// One-shot delays on the unscaled clock: the game's "after N seconds" timers ignore the
// time scale, run on the main thread in the tween phase of the frame, and are not
// cancelled when the level that started them is left.
//
// Every delay of the game goes through After(), so moving them onto the engine's tween
// service (TweenService DelayedCall) is a change to this one function.
#pragma once

#include <functional>

class DelayedCall {
public:
    DelayedCall() = delete;
    // Calls `fn` once `seconds` of unscaled time have passed (at the earliest on the next frame).
    // An error raised by `fn` is logged and ends that call only.
    static void After(float seconds, std::function<void()> fn);
    static int PendingCount();
};
