#include <gtest/gtest.h>

#include <vector>

#include "TweenFixture.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

using namespace nb;

namespace {

const std::vector<Ease> kAllEases = {
    Ease::Linear,      Ease::InSine,    Ease::OutSine,    Ease::InOutSine,  Ease::InQuad,   Ease::OutQuad,
    Ease::InOutQuad,   Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic, Ease::InBack,   Ease::OutBack,
    Ease::InOutBack,   Ease::InExpo,    Ease::OutExpo,    Ease::InOutExpo,  Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce, Ease::InElastic, Ease::OutElastic, Ease::Flash,
};

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    for (Ease e : kAllEases) {
        SCOPED_TRACE(Easing::Name(e));
        EXPECT_EQ(Easing::Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(Easing::Evaluate(e, 1.0f), 1.0f);
        // Outside [0, 1] the time is clamped.
        EXPECT_EQ(Easing::Evaluate(e, -0.5f), 0.0f);
        EXPECT_EQ(Easing::Evaluate(e, 1.5f), 1.0f);
    }
}

TEST(EaseTest, CurvesFollowTheirFormulas) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::OutSine, 1.0f / 3.0f, 0.5f},
        {Ease::InOutSine, 0.5f, 0.5f},
        // t^2 ((s + 1) t - s) with s = 1.70158: dips below zero first.
        {Ease::InBack, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
        {Ease::OutBack, 0.5f, 1.0f - 0.25f * (2.70158f * 0.5f - 1.70158f)},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 1.0f - 0.03125f},
        // The four pieces of the bounce.
        {Ease::OutBounce, 0.2f, 7.5625f * 0.04f},
        {Ease::OutBounce, 0.5f, 7.5625f * (0.5f - 1.5f / 2.75f) * (0.5f - 1.5f / 2.75f) + 0.75f},
        {Ease::OutBounce, 0.8f, 7.5625f * (0.8f - 2.25f / 2.75f) * (0.8f - 2.25f / 2.75f) + 0.9375f},
        {Ease::OutBounce, 0.95f, 7.5625f * (0.95f - 2.625f / 2.75f) * (0.95f - 2.625f / 2.75f) + 0.984375f},
        {Ease::InBounce, 0.8f, 1.0f - 7.5625f * 0.04f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Easing::Name(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
    EXPECT_LT(Easing::Evaluate(Ease::InBack, 0.3f), 0.0f);
    EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.7f), 1.0f);
    EXPECT_GT(Easing::Evaluate(Ease::OutElastic, 0.1f), 1.0f);
}

TEST(EaseTest, FlashSnapsEarlyAndRisesSteadilyToOne) {
    EXPECT_GT(Easing::Evaluate(Ease::Flash, 0.2f), 0.7f);
    float last = 0.0f;
    for (int i = 1; i <= 100; ++i) {
        float v = Easing::Evaluate(Ease::Flash, i / 100.0f);
        EXPECT_GE(v, last);
        EXPECT_LE(v, 1.0f);
        last = v;
    }
    EXPECT_EQ(last, 1.0f);
}

class EaseTweenTest : public TweenFixture {};

TEST_F(EaseTweenTest, EveryEaseEndsOnTheExactEndValueAndFollowsItsCurveOnTheWay) {
    for (Ease e : kAllEases) {
        SCOPED_TRACE(Easing::Name(e));
        float x = 0.1f;
        const float end = 0.7f;
        Tween::To<float>([&] { return x; }, [&](float v) { x = v; }, end, 0.3f).SetEase(e);
        Run(0.1f, 0.05f);
        EXPECT_NEAR(x, 0.1f + (end - 0.1f) * Easing::Evaluate(e, 1.0f / 3.0f), 1e-4f);
        // Frames of an odd length that never sum to the duration exactly.
        for (int i = 0; i < 20; ++i) Frame(0.0137f);
        EXPECT_EQ(x, end);
    }
}

}  // namespace
