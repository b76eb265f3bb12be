/*
 * Lays out a text label and adds one quad per visible glyph to the draw list. Collect picks a font
 * size from the label's size on screen, measures the lines, places the block by its anchor, then
 * walks each line with a pen. Layout runs in font pixels and is scaled to local units at the end.
 */
#include "engine/render/TextMesh.h"

#include <cmath>

#include "engine/assets/FieldVisitor.h"
#include "engine/scene/GameObject.h"

namespace nb {

namespace {
constexpr int kMeasureSize = 64;  // pixel size used for camera-independent measuring
}

// Keeps only the last font used, and loads again when the pixel size or the resolved path differs.
std::shared_ptr<Font> TextMesh::FontFor(int pixelSize) {
    if (!cached_ || cached_->pixelSize() != pixelSize || cached_->path() != Font::ResolvePath(font)) {
        cached_ = Font::LoadOrDefault(font, pixelSize);
    }
    return cached_;
}

// Measuring at a fixed size keeps the result the same at any zoom; the factor turns font pixels
// into local units.
Vector2 TextMesh::MeasureLocal() {
    auto f = Font::LoadOrDefault(font, kMeasureSize);
    if (!f) return {};
    Vector2 px = f->MeasureText(text, 0, lineSpacing);
    float k = lineHeightWorld() / kMeasureSize;
    return px * k;
}

void TextMesh::Collect(DrawList& list, const RenderContext& ctx) {
    if (text.empty() || color.a <= 0 || fontSize <= 0 || characterSize <= 0) return;
    WorldPose pose = WorldPose::Of(transform());
    // With the default sizes a line is 32 * 0.1 * 0.1 = 0.32 units, so at scale 1 and 100 pixels
    // per unit it takes 32 pixels. Labels under one pixel are skipped.
    float onScreen = lineHeightWorld() * std::fabs(pose.scale.y) * ctx.pixelsPerUnit;
    if (onScreen < 1.0f) return;
    int px = static_cast<int>(std::lround(onScreen));
    auto f = FontFor(px);
    if (!f) return;
    float k = lineHeightWorld() / static_cast<float>(f->pixelSize());  // local units per font pixel
    auto lines = f->WrapLines(text, 0);
    std::vector<float> widths;
    float blockW = 0;
    for (auto& l : lines) {
        widths.push_back(f->MeasureWidth(l));
        blockW = std::max(blockW, widths.back());
    }
    float step = f->lineHeight() * lineSpacing;
    float blockH = step * static_cast<float>(lines.size());
    // The enum's order forms a 3 by 3 grid: the remainder picks the column, the quotient the row.
    // LowerRight is 8, giving column 2 and row 2, so the block ends at the origin and stands above
    // it.
    int a = static_cast<int>(anchor);
    float left = (a % 3 == 0) ? 0 : (a % 3 == 1) ? -blockW * 0.5f : -blockW;
    float top = (a / 3 == 0) ? 0 : (a / 3 == 1) ? blockH * 0.5f : blockH;
    uint32_t rgba = PackColor(color);
    BeginItem(list, ctx, f->atlas().get());
    for (size_t i = 0; i < lines.size(); ++i) {
        float lineX = left;
        if (alignment == TextAlignment::Center) lineX += (blockW - widths[i]) * 0.5f;
        if (alignment == TextAlignment::Right) lineX += blockW - widths[i];
        // Local y grows upwards, so each further line lowers the baseline by one step.
        float baseline = top - f->ascent() - step * static_cast<float>(i);
        float pen = lineX;
        uint32_t prev = 0;
        for (uint32_t cp : Font::DecodeUtf8(lines[i])) {
            if (prev) pen += f->Kerning(prev, cp);
            const Glyph& g = f->GetGlyph(cp);
            // A glyph without a picture, such as a space, adds no quad but still advances the pen.
            if (g.width > 0 && g.height > 0) {
                float gx0 = (pen + g.bearingX) * k, gx1 = gx0 + g.width * k;
                float gy1 = (baseline + g.bearingY) * k, gy0 = gy1 - g.height * k;
                Vector3 c[4] = {pose.Apply({gx0, gy0, 0}), pose.Apply({gx0, gy1, 0}),
                                pose.Apply({gx1, gy1, 0}), pose.Apply({gx1, gy0, 0})};
                list.AddQuad(c, g.uv, rgba);
            }
            pen += g.advance;
            prev = cp;
        }
    }
    list.End();
}

void TextMesh::Fields(FieldVisitor& v) {
    v("text", text);
    v("fontSize", fontSize);
    v("characterSize", characterSize);
    v("lineSpacing", lineSpacing);
    v("color", color);
    v("anchor", anchor);
    v("alignment", alignment);
    v("font", font);
    v("sortingOrder", sortingOrder);
}

}  // namespace nb
