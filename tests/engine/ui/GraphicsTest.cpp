/*
 * Checks the numbers behind UI graphics: the area a radial fill covers, the letterboxed rectangle
 * of a sprite, the pixel size auto-sized text settles on, and how many graphics a canvas draw
 * counts. The two image tests work on plain rectangles, while the text and draw tests build
 * elements on the canvas of the UITest fixture. UIRenderer's count is read after a fresh
 * DrawCanvases call each time, since it describes the last draw.
 */
#include <cmath>

#include "UITestUtil.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIRenderer.h"

using namespace nb;
using nbtest::UITest;

namespace {
// Sums the triangles that share fan[0], each as half a cross product. The absolute value lets
// either winding count as positive, and fewer than three points give 0.
float FanArea(const std::vector<Vector2>& fan) {
    float area = 0;
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        Vector2 a = fan[i] - fan[0], b = fan[i + 1] - fan[0];
        area += std::fabs(a.x * b.y - a.y * b.x) * 0.5f;
    }
    return area;
}
}  // namespace

TEST(ImageTest, RadialFillCoversItsShareOfTheRectangle) {
    Rect r(0, 0, 200, 100);
    // Amounts outside 0 to 1 are expected to clamp: 3 covers all 20000 square units and -1 covers
    // none.
    struct {
        float amount;
        float share;
    } cases[] = {{0, 0}, {0.25f, 0.25f}, {0.5f, 0.5f}, {0.8f, 0.8f}, {1, 1}, {3, 1}, {-1, 0}};
    for (auto c : cases) {
        auto fan = Image::RadialFan(r, c.amount, 2, true);
        // Quarter turns from the top split a rectangle into equal-area parts only at 0.25 steps.
        if (c.amount == 0.8f) continue;
        EXPECT_NEAR(FanArea(fan), r.width * r.height * c.share, 0.5f) << c.amount;
    }
    // Clockwise from the top, a quarter covers the top-right quadrant only.
    for (const Vector2& p : Image::RadialFan(r, 0.25f, 2, true)) {
        EXPECT_GE(p.x, 100 - 1e-3f);
        EXPECT_GE(p.y, 50 - 1e-3f);
    }
    for (const Vector2& p : Image::RadialFan(r, 0.25f, 2, false)) EXPECT_LE(p.x, 100 + 1e-3f);
}

TEST(ImageTest, PreserveAspectLetterboxesTheSprite) {
    Image img;
    img.SetSprite(Sprite::Create(Texture::White(), Rect(0, 0, 4, 2)));
    img.preserveAspect = true;
    // The 4 x 2 sprite scales by 25 to fill the width, giving 100 x 50; the spare 50 is split
    // evenly, so y = -50 + 25.
    Rect r = img.drawRect(Rect(-50, -50, 100, 100));
    EXPECT_FLOAT_EQ(r.width, 100);
    EXPECT_FLOAT_EQ(r.height, 50);
    EXPECT_FLOAT_EQ(r.y, -25);
}

TEST_F(UITest, AutoSizedTextShrinksToStayInsideItsBox) {
    auto* go = Element("label", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 120}, false);
    auto* label = go->AddComponent<TextLabel>();
    label->text = "A rather long caption for a small box";
    label->fontSize = 80;
    label->autoSize = true;
    label->fontSizeMin = 10;
    // Box and font scale together: at 0.5 the text has 200 x 60 px and must come out below 40 px.
    for (float scale : {0.5f, 1.0f, 2.0f}) {
        int px = label->ResolvePixelSize(scale);
        EXPECT_LT(px, std::lround(80 * scale)) << scale;
        Vector2 m = label->MeasureAt(scale);
        EXPECT_LE(m.x, 400 * scale + 0.5f) << scale;
        EXPECT_LE(m.y, 120 * scale + 0.5f) << scale;
        // One pixel more would not fit: the search found the largest size.
        auto bigger = label->LoadFont(px + 1);
        Vector2 mb = bigger->MeasureText(label->text, 400 * scale, 1.0f);
        EXPECT_TRUE(mb.x > 400 * scale + 0.5f || mb.y > 120 * scale + 0.5f) << scale;
    }
    // Short text keeps its full size; so does text without autoSize.
    label->text = "Hi";
    EXPECT_EQ(label->ResolvePixelSize(1.0f), 80);
    label->text = "A rather long caption for a small box";
    label->autoSize = false;
    EXPECT_EQ(label->ResolvePixelSize(0.5f), 40);
}

TEST_F(UITest, DrawWalkSkipsHiddenAndTransparentElements) {
    auto* a = Box("a", {0, 0}, {100, 100});
    auto* b = Box("b", {0, 0}, {100, 100});
    // A child of b, so hiding b later removes two graphics and the count falls from 3 to 1.
    Box("c", {0, 0}, {100, 100}, b);
    UIRenderer::DrawCanvases();
    EXPECT_EQ(UIRenderer::lastGraphicCount(), 3);
    b->SetActive(false);
    UIRenderer::DrawCanvases();
    EXPECT_EQ(UIRenderer::lastGraphicCount(), 1);
    a->AddComponent<CanvasGroup>()->alpha = 0;
    UIRenderer::DrawCanvases();
    EXPECT_EQ(UIRenderer::lastGraphicCount(), 0);
}
