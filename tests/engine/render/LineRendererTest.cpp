/*
 * Checks the strip of left and right edge points that LineRenderer builds from its positions,
 * width curve and transform, without drawing it. MakeLine sets the points, a test adjusts the
 * public settings, and BuildStrip turns both into samples. The last test covers the split between
 * a shared material and a renderer's own copy.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/GameObject.h"

using namespace nb;

namespace {

class LineRendererTest : public test::HeadlessTest {
protected:
    LineRenderer* MakeLine(std::vector<Vector3> pts) {
        auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
        line->SetPositions(std::move(pts));
        return line;
    }
    // The samples hold edge points and no width, so the width is measured as the distance between
    // the two edges.
    static float Width(const LineRenderer::Sample& s) { return Vector3::Distance(s.left, s.right); }
};

TEST_F(LineRendererTest, WidthFollowsTheCurveWithSamplesAtItsKeysSoTheArrowHeadShows) {
    // Two points only: without samples at the key times the head would be lost.
    LineRenderer* line = MakeLine({{0, 0, 0}, {10, 0, 0}});
    // Curve values are multiplied by widthMultiplier, so the keys 0.5, 0.5, 1 and 0 give widths 1,
    // 1, 2 and 0. Key times are fractions of the length: 0.94 of 10 units puts the widest sample
    // at x = 9.4.
    line->widthCurve = AnimationCurve{{0, 0.5f}, {0.9f, 0.5f}, {0.94f, 1.0f}, {1, 0}};
    line->widthMultiplier = 2.0f;
    auto strip = line->BuildStrip();
    ASSERT_EQ(strip.size(), 4u);
    struct Expect {
        float t, width, x;
    } want[] = {{0, 1, 0}, {0.9f, 1, 9}, {0.94f, 2, 9.4f}, {1, 0, 10}};
    for (size_t i = 0; i < strip.size(); ++i) {
        EXPECT_NEAR(strip[i].t, want[i].t, 1e-5f);
        EXPECT_NEAR(Width(strip[i]), want[i].width, 1e-4f);
        EXPECT_NEAR((strip[i].left.x + strip[i].right.x) * 0.5f, want[i].x, 1e-4f);
        // The width spans the floor, across the direction of travel.
        EXPECT_NEAR(strip[i].left.y, 0.0f, 1e-6f);
    }
    EXPECT_GT(strip[0].left.z, strip[0].right.z);  // left of a line running +x is +z
}

TEST_F(LineRendererTest, LocalPointsFollowTheTransformAndPositionsStayAsSet) {
    LineRenderer* line = MakeLine({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}});
    line->useWorldSpace = false;
    line->transform()->SetPosition({5, 0, 5});
    auto strip = line->BuildStrip();
    ASSERT_EQ(strip.size(), 3u);
    EXPECT_NEAR(strip[0].left.x, 5.0f, 1e-4f);
    // distance adds up along the route, 1 + 1 = 2 at the last point, not the straight 1.41 from
    // the start.
    EXPECT_NEAR(strip[2].distance, 2.0f, 1e-4f);
    EXPECT_EQ(line->positionCount(), 3);
    EXPECT_EQ(line->GetPosition(2), (Vector3{1, 0, 1}));
    // The corner keeps the strip's full width (mitred), not a pinched one.
    EXPECT_GE(Width(strip[1]), 1.0f - 1e-4f);
}

TEST_F(LineRendererTest, DegenerateLinesBuildNothingAndOutOfRangeWritesAreIgnored) {
    // One point, or two equal ones, give no direction to lay a width across, so the strip is
    // empty.
    LineRenderer* line = MakeLine({{2, 0, 2}});
    EXPECT_TRUE(line->BuildStrip().empty());
    line->SetPositions({{1, 0, 1}, {1, 0, 1}});
    EXPECT_TRUE(line->BuildStrip().empty());
    // Index 7 is past the end: the write does not grow the line, and reading it gives the zero
    // vector. A negative count below becomes 0.
    line->SetPosition(7, {9, 9, 9});
    EXPECT_EQ(line->GetPosition(7), Vector3{});
    line->SetPositionCount(-3);
    EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(LineRendererTest, RepeatedPointsInsideTheRouteDoNotBreakTheStrip) {
    // Equal neighbours form segments of zero length, whose direction would be NaN if normalised.
    // NaN would spread into the edge points.
    LineRenderer* line = MakeLine({{0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 0, 2}});
    auto strip = line->BuildStrip();
    ASSERT_FALSE(strip.empty());
    for (auto& s : strip) {
        EXPECT_FALSE(std::isnan(s.left.x) || std::isnan(s.right.z));
        EXPECT_GT(Width(s), 0.5f);
    }
}

TEST_F(LineRendererTest, MaterialCopyIsPrivateToTheRenderer) {
    auto shared = std::make_shared<Material>();
    LineRenderer* a = MakeLine({{0, 0, 0}, {1, 0, 0}});
    LineRenderer* b = MakeLine({{0, 0, 0}, {1, 0, 0}});
    a->sharedMaterial = AssetRef<Material>(shared);
    b->sharedMaterial = AssetRef<Material>(shared);
    shared->SetTextureOffset("_MainTex", {0.25f, 0});
    EXPECT_EQ(b->sharedMaterial->GetTextureOffset("_MainTex").x, 0.25f);  // scrolling a shared material
    // material() gives this renderer its own copy, so the write leaves the shared offset at 0.25.
    // Later calls return that same copy; a new one per call would lose earlier changes.
    a->material()->SetTextureOffset("_MainTex", {0.75f, 0});
    EXPECT_EQ(shared->GetTextureOffset("_MainTex").x, 0.25f);
    EXPECT_EQ(a->material(), a->material());
}

}  // namespace
