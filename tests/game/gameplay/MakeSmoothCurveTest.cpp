// The path line's smoothing and its arrow-head width keys.
#include <gtest/gtest.h>

#include "game/gameplay/Player.h"

namespace {

TEST(MakeSmoothCurve, StartsAndEndsOnTheOuterCornersWithNTimesRoundedSmoothnessPoints) {
    std::vector<Vector3> corners{{0, 0, 0}, {4, 0, 0}, {4, 0, 6}, {-2, 0, 6}};
    struct Case {
        float smoothness;
        // The count is corners times rounded smoothness, with at least one point per corner.
        // Halves round to the even number: with 4 corners, 2.5 becomes 2 and gives 8, while 3.5
        // becomes 4 and gives 16. 0.2 and -5 are both raised to 1 and give 4.
        size_t count;
    } cases[] = {{30, 120}, {1, 4}, {0.2f, 4}, {-5, 4}, {2.5f, 8}, {3.5f, 16}, {2.6f, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.smoothness);
        auto pts = Player::MakeSmoothCurve(corners, c.smoothness);
        ASSERT_EQ(pts.size(), c.count);
        EXPECT_EQ(pts.front(), corners.front());
        EXPECT_NEAR(Vector3::Distance(pts.back(), corners.back()), 0.0f, 1e-5f);
    }
}

TEST(MakeSmoothCurve, IsOneBezierCurveThatMissesTheInnerCorners) {
    // Quadratic: the middle sample is a/4 + b/2 + c/4, not the corner b.
    std::vector<Vector3> corners{{0, 0, 0}, {2, 0, 4}, {4, 0, 0}};
    // Three corners times 1 give three samples. The middle one has x = 0/4 + 2/2 + 4/4 = 2 and z =
    // 0/4 + 4/2 + 0/4 = 2, half the height of the inner corner.
    auto pts = Player::MakeSmoothCurve(corners, 1);  // t = 0, 0.5, 1
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_NEAR(pts[1].x, 2.0f, 1e-5f);
    EXPECT_NEAR(pts[1].z, 2.0f, 1e-5f);
}

TEST(MakeSmoothCurve, DegenerateInputs) {
    EXPECT_TRUE(Player::MakeSmoothCurve({}, 30).empty());
    // A single output point has no interval to divide by, so t must be set to 0 rather than
    // computed as 0 / 0, which would turn the point into NaN.
    auto one = Player::MakeSmoothCurve({{1, 2, 3}}, 1);  // m = 1: t = 0
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], (Vector3{1, 2, 3}));
    auto same = Player::MakeSmoothCurve({{1, 0, 1}}, 30);
    ASSERT_EQ(same.size(), 30u);
    for (const Vector3& p : same) EXPECT_EQ(p, (Vector3{1, 0, 1}));
}

TEST(PathWidthCurve, HalfWidthThenAnArrowHeadOfSixTenthsOfAUnit) {
    // The head takes 0.6 / 6 = 0.1 of the line, so it starts at 0.9. The key at 0.899 holds the
    // half width until just before it, which makes the width jump to full instead of widening
    // along the route.
    AnimationCurve c = Player::PathWidthCurve(6.0f);  // c = 0.1
    ASSERT_EQ(c.length(), 4);
    EXPECT_NEAR(c.keys()[0].time, 0.0f, 1e-6f);
    EXPECT_NEAR(c.keys()[1].time, 0.899f, 1e-6f);
    EXPECT_NEAR(c.keys()[2].time, 0.9f, 1e-6f);
    EXPECT_NEAR(c.keys()[3].time, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.9f), 1.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 0.0f);
}

TEST(PathWidthCurve, RouteShorterThanTheHeadIsAllHead) {
    // These lengths reach the limits of 0.6 / d: 0 would divide by zero, 0.3 gives 2 and would put
    // the head's start at -1, and 0.6 puts it exactly at 0 with the key before it below 0.
    for (float d : {0.0f, 0.3f, 0.6f}) {
        SCOPED_TRACE(d);
        AnimationCurve c = Player::PathWidthCurve(d);
        for (const Keyframe& k : c.keys()) {
            EXPECT_GE(k.time, 0.0f);
            EXPECT_LE(k.time, 1.0f);
        }
        EXPECT_FLOAT_EQ(c.Evaluate(0.0f), 1.0f);
        EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 0.0f);
    }
}

}  // namespace
