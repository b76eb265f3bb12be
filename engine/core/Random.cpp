/*
 * Feeds every draw from one 64-bit Mersenne Twister, so the results depend on the seed and on the
 * number and order of draws. Floats use the top bits of a draw, while integers take its remainder.
 * InitState restarts the sequence. The engine has no lock.
 */
#include "engine/core/Random.h"

#include <random>

namespace nb {

namespace {
std::mt19937_64& Engine() {
    static std::mt19937_64 e(12345);
    return e;
}
uint64_t gSeed = 12345;
}  // namespace

void Random::InitState(uint64_t seed) {
    gSeed = seed;
    Engine().seed(seed);
}
uint64_t Random::seed() {
    return gSeed;
}
uint64_t Random::NextU64() {
    return Engine()();
}

float Random::value() {
    // 24 random bits over [0, 2^24 - 1] so that both 0 and 1 are reachable.
    return static_cast<float>(NextU64() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

namespace {
int RangeOf(int min, int max, uint64_t draw) {
    // Widening first keeps the difference from overflowing when the range spans most of int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(draw % span));
}
}  // namespace

int Random::Range(int min, int max) {
    // An empty range consumes no draw, which matters when counting draws for PeekRange's `skip`.
    if (max <= min) return min;
    return RangeOf(min, max, NextU64());
}

int Random::PeekRange(int min, int max, int skip) {
    if (max <= min) return min;
    // Works on a copy of the engine, so the real sequence doesn't advance.
    std::mt19937_64 copy = Engine();
    copy.discard(static_cast<unsigned long long>(skip));
    return RangeOf(min, max, copy());
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        // Braces evaluate left to right, fixing x before y. Points outside the circle are redrawn,
        // so the number of draws varies.
        Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        Vector3 p = insideUnitSphere();
        // Points very near the centre are redrawn, as their direction is imprecise.
        if (p.sqrMagnitude() > 1e-4f) return p.normalized();
    }
}

}  // namespace nb
