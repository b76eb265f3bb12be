/*
 * Checks how AnimationCurve and Gradient evaluate between and outside their keys. The curve tests
 * also feed in unordered, infinite and NaN key times, which must not disturb the order or the
 * results.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/AnimationCurve.h"
#include "engine/render/Gradient.h"

using namespace nb;

TEST(AnimationCurveTest, InterpolatesLinearlyAndHoldsTheEndValuesOutside) {
    // The time 0.85 lies halfway between the keys at 0.8 and 0.9, so the value is halfway from 0.5
    // to 1, which is 0.75.
    AnimationCurve c{{0, 0.5f}, {0.8f, 0.5f}, {0.9f, 1.0f}, {1, 0}};
    struct Case {
        float t, v;
    } cases[] = {{-1, 0.5f}, {0, 0.5f},     {0.4f, 0.5f}, {0.85f, 0.75f},
                 {0.9f, 1},  {0.95f, 0.5f}, {1, 0},       {2, 0}};
    for (auto& k : cases) EXPECT_NEAR(c.Evaluate(k.t), k.v, 1e-5f) << "t=" << k.t;
}

TEST(AnimationCurveTest, KeysGivenOutOfOrderAreSortedSoAShortRouteStillEvaluates) {
    // A route shorter than the arrow head pushes key times below zero.
    float c = 0.6f / 0.3f;
    // Here c is 2, so the middle keys land at about -1.001 and -1. Sorted, they come before the
    // key at 0 and leave the range from 0 to 1 to the outer two.
    AnimationCurve curve{{0, 0.5f}, {0.999f - c, 0.5f}, {1 - c, 1}, {1, 0}};
    ASSERT_EQ(curve.length(), 4);
    for (int i = 1; i < curve.length(); ++i) EXPECT_LE(curve.keys()[i - 1].time, curve.keys()[i].time);
    EXPECT_NEAR(curve.Evaluate(1.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.25f, 1e-5f);  // between (0, 0.5) and (1, 0)
    EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
    // A route of zero length gives infinite key times: they are dropped, never NaN.
    float inf = 0.6f / 0.0f;
    AnimationCurve zero{{0, 0.5f}, {0.999f - inf, 0.5f}, {1 - inf, 1}, {1, 0}};
    EXPECT_EQ(zero.length(), 2);
    EXPECT_NEAR(zero.Evaluate(0.5f), 0.25f, 1e-5f);
    // A refused key is reported as -1 instead of an index.
    EXPECT_EQ(zero.AddKey(std::nanf(""), 1), -1);
}

TEST(GradientTest, BlendsBetweenKeysIncludingAlpha) {
    Gradient g(Color{1, 0, 0, 1}, Color{0, 0, 1, 0});
    Color mid = g.Evaluate(0.5f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.b, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.a, 0.5f, 1e-5f);
    EXPECT_EQ(Gradient().Evaluate(0.3f), Color::white());
}
