/*
 * Tests the easing curves first as plain functions and then through running tweens. The function
 * tests check exact end points, tabulated values along the way and the shape of Flash. The tween
 * test then checks that a value follows its curve part way and lands exactly on its end value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TweenFixture.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

using namespace nb;

namespace {

// The end-point test and the tween test both loop over this list, so a curve left out of it is
// skipped by both.
const std::vector<Ease> kAllEases = {
    Ease::Linear,      Ease::InSine,    Ease::OutSine,    Ease::InOutSine,  Ease::InQuad,   Ease::OutQuad,
    Ease::InOutQuad,   Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic, Ease::InBack,   Ease::OutBack,
    Ease::InOutBack,   Ease::InExpo,    Ease::OutExpo,    Ease::InOutExpo,  Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce, Ease::InElastic, Ease::OutElastic, Ease::Flash,
};

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    for (Ease e : kAllEases) {
        SCOPED_TRACE(Easing::Name(e));
        // Exact comparison is deliberate: a curve that ended at 0.999999 would leave a tweened
        // value just short of its target.
        EXPECT_EQ(Easing::Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(Easing::Evaluate(e, 1.0f), 1.0f);
        // Outside [0, 1] the time is clamped.
        EXPECT_EQ(Easing::Evaluate(e, -0.5f), 0.0f);
        EXPECT_EQ(Easing::Evaluate(e, 1.5f), 1.0f);
    }
}

// The standard curves' published values at a quarter, a half and three quarters of the way
// (back overshoot 1.70158, elastic period a third, the four-bounce curve).
TEST(EaseTest, CurvesMatchTheirPublishedValues) {
    struct Case {
        Ease ease;
        float at25, at50, at75;
    };
    // An Out curve is its In curve mirrored, Out(t) = 1 - In(1 - t). InQuad at 0.75 is 0.5625, so
    // OutQuad at 0.25 is 0.4375. Flash has no row here; its own test checks its shape.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.5f, 0.75f},
        {Ease::InSine, 0.0761205f, 0.2928932f, 0.6173166f},
        {Ease::OutSine, 0.3826834f, 0.7071068f, 0.9238795f},
        {Ease::InOutSine, 0.1464466f, 0.5f, 0.8535534f},
        {Ease::InQuad, 0.0625f, 0.25f, 0.5625f},
        {Ease::OutQuad, 0.4375f, 0.75f, 0.9375f},
        {Ease::InOutQuad, 0.125f, 0.5f, 0.875f},
        {Ease::InCubic, 0.015625f, 0.125f, 0.421875f},
        {Ease::OutCubic, 0.578125f, 0.875f, 0.984375f},
        {Ease::InOutCubic, 0.0625f, 0.5f, 0.9375f},
        {Ease::InBack, -0.0641366f, -0.0876975f, 0.1825903f},
        {Ease::OutBack, 0.8174097f, 1.0876975f, 1.0641366f},
        {Ease::InOutBack, -0.0996818f, 0.5f, 1.0996818f},
        {Ease::InExpo, 0.0055243f, 0.03125f, 0.1767767f},
        {Ease::OutExpo, 0.8232233f, 0.96875f, 0.9944757f},
        {Ease::InOutExpo, 0.015625f, 0.5f, 0.984375f},
        {Ease::InBounce, 0.0273438f, 0.234375f, 0.5273438f},
        {Ease::OutBounce, 0.4726562f, 0.765625f, 0.9726562f},
        {Ease::InOutBounce, 0.1171875f, 0.5f, 0.8828125f},
        {Ease::InElastic, -0.0055243f, -0.015625f, 0.0883883f},
        {Ease::OutElastic, 0.9116117f, 1.015625f, 1.0055243f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Easing::Name(c.ease));
        // The table is rounded to about seven decimals, so the comparison needs a small tolerance.
        EXPECT_NEAR(Easing::Evaluate(c.ease, 0.25f), c.at25, 2e-6f);
        EXPECT_NEAR(Easing::Evaluate(c.ease, 0.5f), c.at50, 2e-6f);
        EXPECT_NEAR(Easing::Evaluate(c.ease, 0.75f), c.at75, 2e-6f);
    }
    // The bounce's other pieces: the first fall and the last, smallest hop.
    EXPECT_NEAR(Easing::Evaluate(Ease::OutBounce, 0.2f), 0.3025f, 2e-6f);
    // The last hop is a parabola centred on 2.625 / 2.75, about 0.954545: 7.5625 * (0.95 -
    // 0.954545)^2 + 0.984375 gives 0.9845313.
    EXPECT_NEAR(Easing::Evaluate(Ease::OutBounce, 0.95f), 0.9845313f, 2e-6f);
}

TEST(EaseTest, FlashSnapsEarlyAndRisesSteadilyToOne) {
    EXPECT_GT(Easing::Evaluate(Ease::Flash, 0.2f), 0.7f);
    float last = 0.0f;
    for (int i = 1; i <= 100; ++i) {
        float v = Easing::Evaluate(Ease::Flash, i / 100.0f);
        // Comparing with the previous sample lets the curve stay level but never fall between
        // steps of 0.01.
        EXPECT_GE(v, last);
        EXPECT_LE(v, 1.0f);
        last = v;
    }
    EXPECT_EQ(last, 1.0f);
}

// GoogleTest does not allow TEST and TEST_F in one suite, so the tests that need the fixture get a
// suite name of their own.
class EaseTweenTest : public TweenFixture {};

TEST_F(EaseTweenTest, EveryEaseEndsOnTheExactEndValueAndFollowsItsCurveOnTheWay) {
    for (Ease e : kAllEases) {
        SCOPED_TRACE(Easing::Name(e));
        float x = 0.1f;
        const float end = 0.7f;
        // The lambdas refer to this iteration's x, so the tween has to finish before the loop body
        // ends. The frames below add up to 0.1 + 20 * 0.0137 = 0.374 s, which is past the 0.3 s
        // duration.
        Tween::To<float>([&] { return x; }, [&](float v) { x = v; }, end, 0.3f).SetEase(e);
        Run(0.1f, 0.05f);
        EXPECT_NEAR(x, 0.1f + (end - 0.1f) * Easing::Evaluate(e, 1.0f / 3.0f), 1e-4f);
        // Frames of an odd length that never sum to the duration exactly.
        for (int i = 0; i < 20; ++i) Frame(0.0137f);
        // Computing 0.1 + (0.7 - 0.1) in floats need not give back 0.7f, so equality here requires
        // the end value itself to be written.
        EXPECT_EQ(x, end);
    }
}

}  // namespace
