/*
 * Draws text with a font loaded at its on-screen pixel size instead of scaling glyphs. Draw takes
 * the scale from the transform, ResolvePixelSize turns it into a font size, and the text is laid
 * out in a space of screen pixels. MeasureAt resolves its size the same way, so measuring and
 * drawing agree for the same scale. The auto-size search keeps its last result in the label.
 */
#include "engine/ui/TextLabel.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldVisitor.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMath.h"

namespace nb {

void TextLabel::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v("text", text);
    v("font", font);
    v("fontSize", fontSize);
    v("alignment", alignment);
    v("wrap", wrap);
    v("autoSize", autoSize);
    v("fontSizeMin", fontSizeMin);
    v("lineSpacing", lineSpacing);
    v("outline", outline);
    v("outlineColor", outlineColor);
    v("outlineWidth", outlineWidth);
}

std::shared_ptr<Font> TextLabel::LoadFont(int pixelSize) const {
    return Font::LoadOrDefault(font, pixelSize);
}

namespace {
bool Fits(Font& f, const std::string& text, Vector2 box, bool wrap, float lineSpacing) {
    // Box and measurements are in screen pixels, with half a pixel of tolerance for rounding.
    Vector2 m = f.MeasureText(text, wrap ? box.x : 0, lineSpacing);
    if (m.x > box.x + 0.5f || m.y > box.y + 0.5f) return false;
    // A size that only fits by breaking a word in two ("SETU/P") does not count as fitting.
    if (wrap) {
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find_first_of(" \n", start);
            if (end == std::string::npos) end = text.size();
            // Adjacent separators give an empty word, which is skipped.
            if (end > start &&
                f.MeasureWidth(std::string_view(text).substr(start, end - start)) > box.x + 0.5f)
                return false;
            start = end + 1;
        }
    }
    return true;
}
}  // namespace

int TextLabel::ResolvePixelSize(float pixelScale) {
    // A fontSize of 48 at scale 0.5 gives 24 pixels; the result is at least 1.
    int full = std::max(1, static_cast<int>(std::lround(fontSize * pixelScale)));
    if (!autoSize || text.empty()) return full;
    RectTransform* rt = rectTransform();
    if (!rt) return full;
    Vector2 box = rt->size() * pixelScale;
    // The last entry packs both font sizes into one number: 48 and 12 give 12048.
    float key[4] = {box.x, box.y, pixelScale, fontSize + fontSizeMin * 1000.0f};
    if (text == cacheText_ && std::equal(key, key + 4, cacheKey_)) return cacheSize_;
    int minSize = std::max(4, static_cast<int>(std::lround(std::min(fontSizeMin, fontSize) * pixelScale)));
    // With lo 12, hi 24 and 19 the largest fit, the search tries 18, 21, 19 and 20, then keeps 19.
    // If nothing fits, or no font loads, best stays at minSize and the text may overflow.
    int lo = minSize, hi = std::max(full, minSize), best = minSize;
    // Text extent grows with size (not strictly, because of hinting), so a binary search
    // settles on the largest size that fits; fonts are cached per size by the renderer.
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        auto f = LoadFont(mid);
        if (f && Fits(*f, text, box, wrap, lineSpacing)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    cacheText_ = text;
    std::copy(key, key + 4, cacheKey_);
    cacheSize_ = best;
    return best;
}

Vector2 TextLabel::MeasureAt(float pixelScale) {
    RectTransform* rt = rectTransform();
    int px = ResolvePixelSize(pixelScale);
    auto f = LoadFont(px);
    if (!f) return {};
    float wrapWidth = (wrap && rt) ? rt->size().x * pixelScale : 0;
    return f->MeasureText(text, wrapWidth, lineSpacing);
}

void TextLabel::Draw(const UIDrawContext& ctx) {
    if (text.empty()) return;
    Color c = drawColor();
    c.a *= ctx.alpha;
    if (c.a <= 0) return;
    float scale = uimath::ScaleY(ctx.toScreen);
    if (scale <= 1e-4f) return;
    int px = ResolvePixelSize(scale);
    auto f = LoadFont(px);
    if (!f) return;
    // Draw in a space of whole screen pixels (rotation kept) so glyphs map 1:1 to the screen.
    Affine2D toPixels = ctx.toScreen * Affine2D::Scale({1.0f / uimath::ScaleX(ctx.toScreen), 1.0f / scale});
    float sx = uimath::ScaleX(ctx.toScreen);
    // Scales the rectangle up by what toPixels divides out, so the text keeps its place: a width
    // of 200 at scale 2 becomes 400.
    Rect box(ctx.rect.x * sx, ctx.rect.y * scale, ctx.rect.width * sx, ctx.rect.height * scale);
    TextStyle style;
    // The nine alignments form a grid of three columns by three rows: index 5 gives column 2 and
    // row 1. Clamping keeps a bad stored number inside it.
    int a = static_cast<int>(alignment);
    style.align = static_cast<TextAlign>(std::clamp(a, 0, 8) % 3);
    style.valign = static_cast<TextVAlign>(std::clamp(a, 0, 8) / 3);
    style.wrap = wrap;
    style.lineSpacing = lineSpacing;
    if (outline && outlineWidth > 0) {
        Color oc = outlineColor;
        // The outline fades together with the text.
        oc.a *= c.a;
        float w = std::max(1.0f, outlineWidth * scale);
        static const Vector2 kDirs[8] = {{0, 1},  {1, 1},   {1, 0},  {1, -1},
                                         {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
        // Eight shifted copies form the outline; the main text must be drawn after them to stay on
        // top.
        for (const Vector2& d : kDirs)
            Renderer::DrawText(f.get(), text, Rect(box.x + d.x * w, box.y + d.y * w, box.width, box.height),
                               style, oc, toPixels);
    }
    Renderer::DrawText(f.get(), text, box, style, c, toPixels);
}

}  // namespace nb
