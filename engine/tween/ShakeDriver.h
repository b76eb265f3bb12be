// A shake: a chain of random offsets around the start value, each pointing roughly
// opposite the last, ending on a zero offset (the exact start value). The offsets are
// drawn from nb::Random when the shake first plays, so a seeded run replays it.
// Engine-internal; the transform helpers build it.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/TweenDriver.h"

namespace nb {

struct ShakeSettings {
    float duration = 1.0f;
    Vector3 strength{1, 1, 1};  // largest offset on each axis
    int vibrato = 10;           // shakes per second
    float randomness = 90.0f;   // degrees of spread around "opposite the last" (sign ignored)
    bool fadeOut = true;        // offsets shrink to nothing over the duration
};

class ShakeDriver : public TweenDriver {
public:
    // capture reads the start value; apply sets start + offset (apply(zero) is the exact start).
    ShakeDriver(ShakeSettings s, std::function<void()> capture, std::function<void(Vector3 offset)> apply);

    void Capture() override;
    void Apply(float p, int64_t cycle) override;
    void ApplyEdge(bool atEnd, int64_t cycle) override;

private:
    ShakeSettings settings_;
    std::function<void()> capture_;
    std::function<void(Vector3)> apply_;
    std::vector<Vector3> points_;  // offsets; first and last are zero
};

}  // namespace nb
