// Fingers on a touch screen, folded into the primary pointer that game code reads.
// The first finger down steers; any other finger is ignored until that one lifts; a finger the
// system cancels (a gesture taken over, a call coming in) lifts the pointer where it was.
// Positions are in window pixels, origin bottom-left, y up, like Input's.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Math.h"

namespace nb {

class Touch {
public:
    static void FingerDown(int64_t id, Vector2 screen);
    static void FingerMove(int64_t id, Vector2 screen);
    static void FingerUp(int64_t id, Vector2 screen);
    static void FingerCancel(int64_t id);
    // The finger that drives the pointer, if one is down.
    static std::optional<int64_t> primary();
    static void Reset();
};

}  // namespace nb
