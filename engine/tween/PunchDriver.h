// A punch: an offset that swings out towards `punch` and back, a few times, dying away
// to exactly nothing at the end. Engine-internal; the transform helpers build it.
#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/TweenDriver.h"

namespace nb {

class PunchDriver : public TweenDriver {
public:
    // vibrato: swings over the whole duration; elasticity in [0, 1]: how far it swings
    // back past the start (0: never).
    PunchDriver(Vector3 punch, int vibrato, float elasticity, std::function<void()> capture,
                std::function<void(Vector3 offset)> apply)
        : punch_(punch),
          vibrato_(vibrato < 1 ? 1 : vibrato),
          elasticity_(Mathf::Clamp01(elasticity)),
          capture_(std::move(capture)),
          apply_(std::move(apply)) {}

    void Capture() override { capture_(); }
    void Apply(float p, int64_t) override {
        float t = Mathf::Clamp01(p);
        float wave = std::sin(t * Mathf::PI * static_cast<float>(vibrato_));
        if (wave < 0.0f) wave *= elasticity_;
        apply_(punch_ * (wave * (1.0f - t)));
    }
    void ApplyEdge(bool, int64_t) override { apply_(Vector3::zero()); }

private:
    Vector3 punch_;
    int vibrato_;
    float elasticity_;
    std::function<void()> capture_;
    std::function<void(Vector3)> apply_;
};

}  // namespace nb
