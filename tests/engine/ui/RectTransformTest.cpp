#include <cmath>

#include "UITestUtil.h"
#include "engine/ui/CanvasGroup.h"

using namespace nb;
using nbtest::UITest;

namespace {
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.width, w, 0.01f);
    EXPECT_NEAR(r.height, h, 0.01f);
}
}  // namespace

struct WindowCase {
    int w, h;
    float scale;  // expected canvas scale
};

class AnchoredRectAtWindowSize : public UITest, public ::testing::WithParamInterface<WindowCase> {};

// A 200 x 100 button pinned 20 px from the top-right corner, and a panel stretched over the
// canvas with 40 px margins, keep their places relative to the window's edges.
TEST_P(AnchoredRectAtWindowSize, FollowsTheEdgesItIsAnchoredTo) {
    WindowCase c = GetParam();
    Screen::width = c.w;
    Screen::height = c.h;
    auto* button = Element("button", nullptr, {1, 1}, {1, 1}, {-20, -20}, {200, 100});
    button->GetComponent<RectTransform>()->pivot = {1, 1};
    auto* panel = Element("panel", nullptr, {0, 0}, {1, 1}, {0, 0}, {-80, -80});

    EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), c.scale, 1e-4f);
    float s = c.scale;
    ExpectRect(button->GetComponent<RectTransform>()->GetWorldRect(), c.w - 220 * s, c.h - 120 * s, 200 * s,
               100 * s);
    ExpectRect(panel->GetComponent<RectTransform>()->GetWorldRect(), 40 * s, 40 * s, c.w - 80 * s,
               c.h - 80 * s);
}

INSTANTIATE_TEST_SUITE_P(Windows, AnchoredRectAtWindowSize,
                         ::testing::Values(WindowCase{1080, 1920, 1.0f}, WindowCase{540, 960, 0.5f},
                                           // Landscape: the height decides, the canvas widens.
                                           WindowCase{1920, 1080, 0.5625f},
                                           // Very tall: the width decides.
                                           WindowCase{540, 1600, 0.5f}));

TEST(CanvasScalerTest, ExpandKeepsTheReferenceLayoutInsideEveryWindow) {
    CanvasScaler s;
    struct {
        float w, h;
    } windows[] = {{1080, 1920}, {540, 960}, {1920, 1080}, {800, 600}, {300, 2400}};
    for (auto win : windows) {
        float k = s.ScaleFor(win.w, win.h);
        EXPECT_LE(1080 * k, win.w + 1e-3f) << win.w << "x" << win.h;
        EXPECT_LE(1920 * k, win.h + 1e-3f) << win.w << "x" << win.h;
        EXPECT_TRUE(std::fabs(1080 * k - win.w) < 1e-3f || std::fabs(1920 * k - win.h) < 1e-3f);
    }
    s.screenMatchMode = CanvasScaler::ScreenMatchMode::Shrink;
    EXPECT_FLOAT_EQ(s.ScaleFor(1920, 1080), 1920.0f / 1080.0f);
    s.screenMatchMode = CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
    s.matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(s.ScaleFor(1920, 1080), 1080.0f / 1920.0f);
    EXPECT_FLOAT_EQ(s.ScaleFor(0, 1080), 1.0f);  // a minimised window does not divide by zero
}

TEST_F(UITest, ChildRectsComposeThroughParentsScaleAndRotation) {
    auto* parent = Box("parent", {0, 0}, {400, 400});
    auto* child = Element("child", parent, {0, 0}, {0, 0}, {50, 50}, {100, 100});
    child->GetComponent<RectTransform>()->pivot = {0, 0};
    // Parent at the window centre (540, 960); child's bottom-left 50 px in from the parent's.
    ExpectRect(child->GetComponent<RectTransform>()->GetWorldRect(), 390, 810, 100, 100);

    parent->transform()->SetLocalScale({2, 2, 1});
    ExpectRect(child->GetComponent<RectTransform>()->GetWorldRect(), 240, 660, 200, 200);

    // A quarter turn counter-clockwise about the parent's centre takes the child from its
    // bottom-left to its bottom-right.
    parent->transform()->SetLocalScale({1, 1, 1});
    parent->transform()->SetLocalEulerAngles({0, 0, 90});
    ExpectRect(child->GetComponent<RectTransform>()->GetWorldRect(), 590, 810, 100, 100);
    auto* rt = child->GetComponent<RectTransform>();
    EXPECT_TRUE(rt->ContainsScreenPoint({640, 860}));
    EXPECT_FALSE(rt->ContainsScreenPoint({440, 860}));  // where it was before the turn
}

TEST_F(UITest, WorldPositionCanBeReadAndSet) {
    auto* parent = Element("parent", nullptr, {0, 0}, {0, 0}, {300, 300}, {200, 200});
    auto* child = Box("child", {10, 20}, {50, 50}, parent);
    auto* rt = child->GetComponent<RectTransform>();
    Screen::width = 540;
    Screen::height = 960;  // scale 0.5
    EXPECT_NEAR(rt->position().x, (300 + 10) * 0.5f, 1e-3f);
    EXPECT_NEAR(rt->position().y, (300 + 20) * 0.5f, 1e-3f);
    rt->SetPosition({400, 100});
    EXPECT_NEAR(rt->position().x, 400, 1e-3f);
    EXPECT_NEAR(rt->position().y, 100, 1e-3f);
    rt->SetLocalPosition({0, 0});
    EXPECT_NEAR(rt->position().x, 150, 1e-3f);  // on the parent's pivot
    EXPECT_NEAR(rt->position().y, 150, 1e-3f);
    // The Transform's local offset moves the element too (shakes and local moves use it).
    child->transform()->SetLocalPosition({20, 0, 0});
    EXPECT_NEAR(rt->position().x, 160, 1e-3f);
}

TEST_F(UITest, CanvasGroupsCombineDownTheTree) {
    auto* outer = Box("outer", {0, 0}, {100, 100});
    auto* inner = Box("inner", {0, 0}, {100, 100}, outer);
    auto* g1 = outer->AddComponent<CanvasGroup>();
    auto* g2 = inner->AddComponent<CanvasGroup>();
    g1->alpha = 0.5f;
    g2->alpha = 0.5f;
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner), 0.25f);
    g1->interactable = false;
    EXPECT_FALSE(CanvasGroup::EffectiveInteractable(inner));
    g2->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner), 0.5f);
    EXPECT_TRUE(CanvasGroup::EffectiveInteractable(inner));
}
