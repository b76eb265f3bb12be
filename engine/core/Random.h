// The one seeded source of random draws for the whole game, so that a seed and
// an input script replay exactly.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace nb {

class Random {
public:
    static void InitState(uint64_t seed);
    static uint64_t seed();
    // Float in [min, max], both ends included.
    static float Range(float min, float max);
    // Integer in [min, max): the upper bound is excluded. Returns min when max <= min.
    static int Range(int min, int max);
    // What Range(min, max) would give after `skip` other draws, drawing nothing: a guess at
    // what comes next (loading ahead), never a draw of its own.
    static int PeekRange(int min, int max, int skip = 0);
    static float value();  // [0, 1]
    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static uint64_t NextU64();
};

}  // namespace nb
