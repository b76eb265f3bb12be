/*
 * Capture draws a list of offsets once, and Apply blends between neighbours in it, so the same
 * progress gives the same offset however often it is asked for.
 */
#include "engine/tween/ShakeDriver.h"

#include <cmath>

#include "engine/core/Random.h"

namespace nb {

ShakeDriver::ShakeDriver(ShakeSettings s, std::function<void()> capture, std::function<void(Vector3)> apply)
    : settings_(s), capture_(std::move(capture)), apply_(std::move(apply)) {}

void ShakeDriver::Capture() {
    capture_();
    // Vibrato 10 over 0.5 s gives 5 segments: a zero, four random offsets and a closing zero. At
    // least 2 segments leave room for one random offset.
    int segments =
        std::max(2, static_cast<int>(std::lround(std::max(0, settings_.vibrato) * settings_.duration)));
    float spread = std::fabs(settings_.randomness);
    points_.assign(1, Vector3::zero());
    float angle = Random::Range(0.0f, 360.0f);
    for (int i = 1; i < segments; ++i) {
        // With 5 segments the fades are 1, 0.8, 0.6 and 0.4.
        float fade =
            settings_.fadeOut ? 1.0f - static_cast<float>(i - 1) / static_cast<float>(segments) : 1.0f;
        float a = angle * Mathf::Deg2Rad;
        float z = Random::Range(-1.0f, 1.0f);
        points_.push_back(Vector3{std::cos(a) * settings_.strength.x, std::sin(a) * settings_.strength.y,
                                  z * settings_.strength.z} *
                          fade);
        angle += 180.0f + Random::Range(-spread, spread);
    }
    points_.push_back(Vector3::zero());
}

void ShakeDriver::Apply(float p, int64_t) {
    if (points_.size() < 2) return;
    float s = Mathf::Clamp01(p) * static_cast<float>(points_.size() - 1);
    // The cap keeps i + 1 inside the list: with 6 points, p = 1 gives s = 5, i = 4 and f = 1, the
    // last point.
    size_t i = std::min(static_cast<size_t>(s), points_.size() - 2);
    float f = s - static_cast<float>(i);
    apply_(Vector3::LerpUnclamped(points_[i], points_[i + 1], f));
}

void ShakeDriver::ApplyEdge(bool, int64_t) {
    apply_(Vector3::zero());
}

}  // namespace nb
