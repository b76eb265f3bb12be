// Frame clocks. The game clock (time, deltaTime) follows timeScale; the
// unscaled clock does not. Written only by the engine's frame loop, and by the full-screen
// ad overlay, which holds both clocks while an ad covers the game (engine/ui/AdOverlay).
#pragma once

#include <cstdint>

namespace nb {

class Time {
public:
    static float deltaTime;             // scaled seconds of the current frame
    static float unscaledDeltaTime;     // real seconds of the current frame
    static float time;                  // scaled seconds since start
    static float unscaledTime;          // unscaled seconds since start
    static float realtimeSinceStartup;  // unscaled seconds since start (wall clock when not fixed)
    static float timeScale;
    static float fixedDeltaTime;  // physics step, 0.02 s
    static float fixedTime;       // game time at the current physics step
    static bool inFixedTimeStep;
    static int64_t frameCount;
    static float maximumDeltaTime;  // longest game frame; slower frames are clamped

    static void Reset();
    // Tolerance for "has this moment come" tests: sums of float frame times drift by a few ulps.
    static constexpr float kEpsilon = 1e-4f;
};

}  // namespace nb
