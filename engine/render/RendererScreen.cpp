// The screen-space API: quads, 9-sliced sprites, text, raw triangles, clip rects and overlays,
// queued in call order and drawn after the world and the fog.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererState.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace nb {

using namespace render_detail;

namespace {

// Opens an item in the screen list and gives it the current clip rectangle. The caller adds its
// geometry and then calls s.screen.End().
DrawItem& BeginScreen(State& s, const std::shared_ptr<Texture>& tex) {
    Texture* t = tex ? tex.get() : Texture::White().get();
    // The item holds only a raw pointer, so the list keeps a shared reference in case the caller
    // lets go of the texture before the frame is drawn. Checking just the last entry is enough to
    // avoid repeats in a row of calls with one texture.
    if (tex && (s.screen.keepAlive.empty() || s.screen.keepAlive.back() != tex))
        s.screen.keepAlive.push_back(tex);
    // The sort keys can all be 0, because RenderFrame draws this list unsorted.
    DrawItem& it = s.screen.Begin(t, 0, 0, 0);
    if (!s.clipStack.empty()) {
        it.clipped = true;
        it.clip = s.clipStack.back();
    }
    return it;
}

Vector3 To3(Vector2 p) {
    return {p.x, p.y, 0};
}

// Each corner goes through m on its own, so rotated and skewed quads work. The order is
// bottom-left, top-left, top-right, bottom-right.
void QueueQuad(State& s, const Rect& r, const Rect& uv, uint32_t rgba, const Affine2D& m) {
    Vector3 c[4] = {To3(m.Apply({r.x, r.y})), To3(m.Apply({r.x, r.yMax()})),
                    To3(m.Apply({r.xMax(), r.yMax()})), To3(m.Apply({r.xMax(), r.y}))};
    s.screen.AddQuad(c, uv, rgba);
}

// Moves a pen along the baseline, adding the kerning for each pair and then the glyph's advance.
// The caller must have opened an item with the font's atlas.
void QueueTextLine(State& s, Font* font, std::string_view utf8, Vector2 baseline, uint32_t rgba,
                   const Affine2D& m) {
    float pen = baseline.x;
    uint32_t prev = 0;
    for (uint32_t cp : Font::DecodeUtf8(utf8)) {
        if (prev) pen += font->Kerning(prev, cp);
        const Glyph& g = font->GetGlyph(cp);
        // Glyphs without a picture, such as a space, add no quad but still move the pen.
        if (g.width > 0 && g.height > 0) {
            // bearingY is the glyph's top above the baseline: with baseline 100, bearingY 12 and
            // height 15 the quad runs from 97 to 112.
            Rect r{pen + g.bearingX, baseline.y + g.bearingY - g.height, g.width, g.height};
            QueueQuad(s, r, g.uv, rgba, m);
        }
        pen += g.advance;
        prev = cp;
    }
}

}  // namespace

void Renderer::DrawQuad(const Rect& rect, const std::shared_ptr<Texture>& texture, const Rect& uv,
                        Color color, const Affine2D& m) {
    State& s = S();
    if (!s.initialized || s.headless || color.a <= 0) return;
    BeginScreen(s, texture);
    QueueQuad(s, rect, uv, PackColor(color), m);
    s.screen.End();
}

void Renderer::DrawSprite(const Rect& rect, const Sprite* sprite, Color color, bool sliced, float borderScale,
                          const Affine2D& m) {
    State& s = S();
    if (!s.initialized || s.headless || color.a <= 0) return;
    if (!sprite || !sprite->texture) {
        // A missing sprite or texture still draws, as a plain rectangle in the given colour.
        DrawQuad(rect, nullptr, {0, 0, 1, 1}, color, m);
        return;
    }
    Rect uv = sprite->uv();
    if (!sliced || !sprite->hasBorder()) {
        DrawQuad(rect, sprite->texture, uv, color, m);
        return;
    }
    float tw = static_cast<float>(sprite->texture->width()),
          th = static_cast<float>(sprite->texture->height());
    float l = sprite->border[0] * borderScale, b = sprite->border[1] * borderScale;
    float r = sprite->border[2] * borderScale, t = sprite->border[3] * borderScale;
    // Corners shrink together when the rect is smaller than the two borders.
    if (l + r > rect.width && l + r > 0) {
        // With l = r = 20 and a width of 30, k is 0.75 and both become 15. The middle column then
        // has no width and is skipped in the loop below.
        float k = rect.width / (l + r);
        l *= k;
        r *= k;
    }
    if (b + t > rect.height && b + t > 0) {
        float k = rect.height / (b + t);
        b *= k;
        t *= k;
    }
    float xs[4] = {rect.x, rect.x + l, rect.xMax() - r, rect.xMax()};
    float ys[4] = {rect.y, rect.y + b, rect.yMax() - t, rect.yMax()};
    // The texture cuts use the border without borderScale, which changes only the size on screen.
    // A border of 8 in a texture 64 wide cuts at 0.125 from the region's edge.
    float us[4] = {uv.x, uv.x + sprite->border[0] / tw, uv.xMax() - sprite->border[2] / tw, uv.xMax()};
    // v grows downwards while y grows upwards, so this array runs from the largest v to the
    // smallest to match ys.
    float vs[4] = {uv.yMax(), uv.yMax() - sprite->border[1] / th, uv.y + sprite->border[3] / th,
                   uv.y};  // bottom-up
    BeginScreen(s, sprite->texture);
    uint32_t rgba = PackColor(color);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            Rect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            // The cell's upper edge is ys[j + 1], so its top v is vs[j + 1], the smaller of the
            // two.
            Rect cuv{us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]};
            QueueQuad(s, cell, cuv, rgba, m);
        }
    s.screen.End();
}

void Renderer::DrawTextLine(Font* font, std::string_view utf8, Vector2 baseline, Color color,
                            const Affine2D& m) {
    State& s = S();
    if (!s.initialized || s.headless || !font || color.a <= 0 || utf8.empty()) return;
    BeginScreen(s, font->atlas());
    QueueTextLine(s, font, utf8, baseline, PackColor(color), m);
    s.screen.End();
}

void Renderer::DrawText(Font* font, std::string_view utf8, const Rect& box, const TextStyle& style,
                        Color color, const Affine2D& m) {
    State& s = S();
    if (!s.initialized || s.headless || !font || color.a <= 0 || utf8.empty()) return;
    auto lines = font->WrapLines(utf8, style.wrap ? box.width : 0);
    float step = font->lineHeight() * style.lineSpacing;
    float blockH = step * static_cast<float>(lines.size());
    // top is the upper edge of the whole block. Three lines with a step of 20 make 60, so centred
    // on y = 100 the block starts at 130.
    float top = style.valign == TextVAlign::Top      ? box.yMax()
                : style.valign == TextVAlign::Middle ? box.center().y + blockH * 0.5f
                                                     : box.y + blockH;
    // Whole-pixel baselines keep glyphs crisp when nothing rotates or scales the text.
    bool snap = m.x == Vector2{1, 0} && m.y == Vector2{0, 1};
    BeginScreen(s, font->atlas());
    uint32_t rgba = PackColor(color);
    for (size_t i = 0; i < lines.size(); ++i) {
        float w = font->MeasureWidth(lines[i]);
        float x = style.align == TextAlign::Left     ? box.x
                  : style.align == TextAlign::Center ? box.center().x - w * 0.5f
                                                     : box.xMax() - w;
        // Each line sits one step below the one before. With top 130, ascent 16 and line height
        // and step both 20, the baselines are 114, 94 and 74.
        float baseline =
            top - font->ascent() - step * static_cast<float>(i) + (step - font->lineHeight()) * 0.5f;
        if (snap) {
            // The final position is what must be whole, so the offset of m is added for rounding
            // and taken off again, because m adds it later. For x = 10.3 and an offset of 0.5,
            // 10.8 rounds to 11 and x becomes 10.5.
            x = std::round(x + m.t.x) - m.t.x;
            baseline = std::round(baseline + m.t.y) - m.t.y;
        }
        QueueTextLine(s, font, lines[i], {x, baseline}, rgba, m);
    }
    s.screen.End();
}

void Renderer::DrawTriangles(const std::shared_ptr<Texture>& texture, const ScreenVertex* vertices,
                             int vertexCount, const uint32_t* indices, int indexCount) {
    State& s = S();
    if (!s.initialized || s.headless || !vertices || !indices || vertexCount <= 0 || indexCount < 3) return;
    BeginScreen(s, texture);
    // Read before the vertices are added, to turn the caller's indices, which start at 0, into
    // positions in the shared list.
    uint32_t base = static_cast<uint32_t>(s.screen.vertices.size());
    for (int i = 0; i < vertexCount; ++i)
        s.screen.AddVertex(To3(vertices[i].pos), vertices[i].uv, PackColor(vertices[i].color));
    // Indices left over after the last full triangle are ignored: seven indices give two
    // triangles.
    for (int i = 0; i + 2 < indexCount; i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        uint32_t n = static_cast<uint32_t>(vertexCount);
        if (a >= n || b >= n || c >= n) continue;  // never index another caller's vertices
        s.screen.AddTriangle(base + a, base + b, base + c);
    }
    s.screen.End();
}

// Stores the intersection with the current top, so the top entry alone stands for the whole stack.
// Spans 0..100 and 80..180 leave 80..100; rectangles that do not meet give a size of 0, not a
// negative one.
void Renderer::PushClipRect(const Rect& rect) {
    State& s = S();
    Rect r = rect;
    if (!s.clipStack.empty()) {
        const Rect& p = s.clipStack.back();
        float x0 = std::max(r.x, p.x), y0 = std::max(r.y, p.y);
        float x1 = std::min(r.xMax(), p.xMax()), y1 = std::min(r.yMax(), p.yMax());
        r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    s.clipStack.push_back(r);
}

void Renderer::PopClipRect() {
    State& s = S();
    if (s.clipStack.empty()) {
        Debug::LogWarning("Renderer::PopClipRect without a matching PushClipRect");
        return;
    }
    s.clipStack.pop_back();
}

// Keeps the list sorted by order on insertion, so RenderFrame can simply walk it.
int Renderer::AddOverlay(int order, std::function<void()> draw) {
    State& s = S();
    int id = s.nextOverlayId++;
    // upper_bound finds the place after equal orders, so overlays with the same order are drawn in
    // the order they were added.
    auto it = std::upper_bound(s.overlays.begin(), s.overlays.end(), order,
                               [](int o, const Overlay& ov) { return o < ov.order; });
    s.overlays.insert(it, Overlay{id, order, std::move(draw)});
    return id;
}

// An unknown id changes nothing. RenderFrame walks a copy of the list, so an overlay removed while
// overlays are being drawn can still run once more in that frame.
void Renderer::RemoveOverlay(int id) {
    auto& v = S().overlays;
    v.erase(std::remove_if(v.begin(), v.end(), [id](const Overlay& o) { return o.id == id; }), v.end());
}

}  // namespace nb
