/*
 * Computes the easing curves as pure functions of a clamped time, with no shared state. Evaluate
 * picks a closed formula for each curve; the bounce and elastic families are built from one "out"
 * helper each, whose "in" form is the mirror 1 - f(1 - t). Curves whose formula misses 0 or 1 at
 * an end have those ends set explicitly. Name gives the matching text for each enumerator.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/core/Math.h"

namespace nb {

namespace {

// Sets how far the back curves overshoot: InBack dips to about -0.1 near t = 0.42.
constexpr float kBack = 1.70158f;
// InOutBack halves the height of each half, so it needs a larger constant to keep an overshoot of
// about 0.1.
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas that meet at 1. As n equals d squared, the first reaches 1 at t = 1/d (about
// 0.36); the next ones bottom out at 0.75, 0.9375 and 0.984375. The last arc returns to 1 at t =
// 1: its offset is 0.125/d, which adds 0.015625 to 0.984375. Changing n or d alone breaks these
// joins.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// A sine with a period of 0.3 in t, decaying around 1. It first crosses 1 at t = 0.075 and stands
// near 1.35 at t = 0.15.
float OutElastic(float t) {
    if (t <= 0.0f) return 0.0f;
    // The formula would give about 1.0005 here, so the end is set exactly.
    if (t >= 1.0f) return 1.0f;
    constexpr float c4 = 2.0f * Mathf::PI / 3.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * c4) + 1.0f;
}

}  // namespace

float Easing::Evaluate(Ease e, float t) {
    t = Mathf::Clamp01(t);
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * Mathf::PI * 0.5f);
        case Ease::OutSine:
            return std::sin(t * Mathf::PI * 0.5f);
        case Ease::InOutSine:
            return -(std::cos(Mathf::PI * t) - 1.0f) * 0.5f;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            // Each InOut curve plays the "in" shape at double speed and half height, then its
            // mirror; both halves give 0.5 at t = 0.5. Here t = 0.75 gives 1 - 0.25 * 0.5 = 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) * 0.5f;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) * 0.5f;
        case Ease::InBack:
            // Negative until t is about 0.63, so the value first moves away from the target; t =
            // 0.5 gives about -0.088.
            return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::OutBack: {
            float u = t - 1.0f;
            return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
        }
        case Ease::InOutBack:
            return t < 0.5f
                       ? (std::pow(2.0f * t, 2.0f) * ((kBackInOut + 1.0f) * 2.0f * t - kBackInOut)) * 0.5f
                       : (std::pow(2.0f * t - 2.0f, 2.0f) *
                              ((kBackInOut + 1.0f) * (t * 2.0f - 2.0f) + kBackInOut) +
                          2.0f) *
                             0.5f;
        case Ease::InExpo:
            // Without the special case the curve would start at 2^-10, about 0.001, instead of 0.
            return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo:
            // The power term is still about 0.001 at t = 1, so the end has to be set explicitly.
            return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            // Both formulas below miss their end by about 0.0005, so 0 and 1 are returned as they
            // are.
            if (t == 0.0f || t == 1.0f) return t;
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) * 0.5f
                            : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) * 0.5f;
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // The first half is the mirrored bounce squeezed into [0, 0.5], the second the plain
            // bounce in [0.5, 1]; they join at 0.5, where OutBounce(0) is 0.
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
        case Ease::InElastic:
            return 1.0f - OutElastic(1.0f - t);
        case Ease::OutElastic:
            return OutElastic(t);
        case Ease::Flash: {
            // 1 - (1 - t)^6: 0 at 0, 0.74 at t = 0.2, and exactly 1 at t = 1.
            float u = 1.0f - t;
            float u2 = u * u;
            return 1.0f - u2 * u2 * u2;
        }
    }
    // Reached only with a value outside the enum, which then behaves as Linear.
    return t;
}

// Returns string literals, so the pointer stays valid for good. A new curve needs a case here and
// in Evaluate; a value outside the enum gives "?".
const char* Easing::Name(Ease e) {
    switch (e) {
        case Ease::Linear:
            return "Linear";
        case Ease::InSine:
            return "InSine";
        case Ease::OutSine:
            return "OutSine";
        case Ease::InOutSine:
            return "InOutSine";
        case Ease::InQuad:
            return "InQuad";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::InOutQuad:
            return "InOutQuad";
        case Ease::InCubic:
            return "InCubic";
        case Ease::OutCubic:
            return "OutCubic";
        case Ease::InOutCubic:
            return "InOutCubic";
        case Ease::InBack:
            return "InBack";
        case Ease::OutBack:
            return "OutBack";
        case Ease::InOutBack:
            return "InOutBack";
        case Ease::InExpo:
            return "InExpo";
        case Ease::OutExpo:
            return "OutExpo";
        case Ease::InOutExpo:
            return "InOutExpo";
        case Ease::InBounce:
            return "InBounce";
        case Ease::OutBounce:
            return "OutBounce";
        case Ease::InOutBounce:
            return "InOutBounce";
        case Ease::InElastic:
            return "InElastic";
        case Ease::OutElastic:
            return "OutElastic";
        case Ease::Flash:
            return "Flash";
    }
    return "?";
}

}  // namespace nb
