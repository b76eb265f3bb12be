/*
 * Turns an image's settings into renderer calls. Draw folds tint and canvas-group alpha into one
 * colour, fits the rectangle, then takes one of three paths: a nine-slice sprite, a whole sprite
 * or plain quad, or a partial fill. A partial fill is a cut-down quad or a triangle fan around the
 * centre, and both take texture coordinates from one mapping over the full rectangle, so the
 * picture is revealed rather than squeezed.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/assets/FieldVisitor.h"
#include "engine/render/Renderer.h"

namespace nb {

void Image::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v("sprite", sprite);
    v("imageType", type);  // "type" names the component itself in prefab JSON
    v("fillMethod", fillMethod);
    v("fillOrigin", fillOrigin);
    v("fillAmount", fillAmount);
    v("fillClockwise", fillClockwise);
    v("preserveAspect", preserveAspect);
    v("borderScale", borderScale);
}

Rect Image::drawRect(const Rect& r) const {
    // A Sliced image keeps the full rectangle even when its sprite has no border and Draw falls
    // back to a plain stretch.
    if (!preserveAspect || !sprite || type == Type::Sliced) return r;
    const Rect& sr = sprite->rect;
    if (sr.width <= 0 || sr.height <= 0 || r.width <= 0 || r.height <= 0) return r;
    float aspect = sr.width / sr.height;
    float w = r.width, h = r.height;
    // A square sprite in a 200x100 rectangle: 2 > 1, so the width becomes 100 and the result
    // starts 50 in from the left.
    if (w / h > aspect)
        w = h * aspect;
    else
        h = w / aspect;
    return Rect(r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h);
}

namespace {
// Where a ray from the centre at `deg` (counter-clockwise from +x) leaves the rectangle.
Vector2 EdgePoint(const Rect& r, float deg) {
    float rad = deg * Mathf::Deg2Rad;
    Vector2 d{std::cos(rad), std::sin(rad)};
    float hw = r.width * 0.5f, hh = r.height * 0.5f;
    // The ray leaves through whichever side it reaches first. A ray parallel to a side gets a huge
    // distance instead of a division by zero, so the other side wins the min.
    float tx = std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : 1e30f;
    float ty = std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : 1e30f;
    return r.center() + d * std::min(tx, ty);
}
}  // namespace

std::vector<Vector2> Image::RadialFan(const Rect& r, float amount, int origin, bool clockwise) {
    std::vector<Vector2> fan;
    // std::clamp hands NaN back unchanged, so it is turned into zero first.
    amount = std::clamp(std::isnan(amount) ? 0.0f : amount, 0.0f, 1.0f);
    if (amount <= 0 || r.width <= 0 || r.height <= 0) return fan;
    static const float kOriginDeg[4] = {270, 0, 90, 180};
    float start = kOriginDeg[std::clamp(origin, 0, 3)];
    float sweep = amount * 360.0f * (clockwise ? -1.0f : 1.0f);
    // Boundary points at the start, at every corner the sweep passes, and at the end: between
    // two of them the boundary is one straight edge, so the fan is exact.
    float cornerDeg[4];
    for (int i = 0; i < 4; ++i) {
        Vector2 c{(i == 0 || i == 3) ? r.width * 0.5f : -r.width * 0.5f,
                  i < 2 ? r.height * 0.5f : -r.height * 0.5f};
        cornerDeg[i] = std::atan2(c.y, c.x) * Mathf::Rad2Deg;
    }
    std::vector<float> steps{0.0f};
    for (float cd : cornerDeg) {
        // Offset of the corner along the sweep direction, in [0, 360).
        float off = (cd - start) * (clockwise ? -1.0f : 1.0f);
        // fmod keeps the sign of its first operand, hence the second pass. For a square filled
        // clockwise from the top (90), the corner at 45 gives 45, while the one at 135 gives -45,
        // which becomes 315.
        off = std::fmod(std::fmod(off, 360.0f) + 360.0f, 360.0f);
        // Strict bounds, because the start and end are added separately and a corner on either
        // would give an empty triangle.
        if (off > 0 && off < std::fabs(sweep)) steps.push_back(off);
    }
    steps.push_back(std::fabs(sweep));
    std::sort(steps.begin(), steps.end());
    fan.push_back(r.center());
    for (float s : steps) fan.push_back(EdgePoint(r, start + s * (clockwise ? -1.0f : 1.0f)));
    return fan;
}

void Image::Draw(const UIDrawContext& ctx) {
    Color c = drawColor();
    c.a *= ctx.alpha;
    if (c.a <= 0) return;
    const Sprite* s = sprite.get();
    Rect r = drawRect(ctx.rect);
    if (type == Type::Sliced && s && s->hasBorder()) {
        Renderer::DrawSprite(r, s, c, true, borderScale, ctx.toScreen);
        return;
    }
    if (type != Type::Filled) {
        if (s)
            Renderer::DrawSprite(r, s, c, false, 1.0f, ctx.toScreen);
        else
            Renderer::DrawQuad(r, nullptr, Rect(0, 0, 1, 1), c, ctx.toScreen);
        return;
    }
    float amount = std::clamp(std::isnan(fillAmount) ? 0.0f : fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return;
    Rect uv = s ? s->uv() : Rect(0, 0, 1, 1);
    auto tex = s ? s->texture : nullptr;
    // uv.y is the top edge (v grows downwards) while element y grows upwards.
    auto uvAt = [&](Vector2 p) {
        float fx = r.width > 0 ? (p.x - r.x) / r.width : 0;
        float fy = r.height > 0 ? (p.y - r.y) / r.height : 0;
        return Vector2{uv.x + fx * uv.width, uv.y + (1 - fy) * uv.height};
    };
    if (fillMethod == FillMethod::Radial360) {
        std::vector<Vector2> fan = RadialFan(r, amount, fillOrigin, fillClockwise);
        // RadialFan returns an empty list for a rectangle without area.
        if (fan.size() < 3) return;
        std::vector<ScreenVertex> verts;
        std::vector<uint32_t> idx;
        for (const Vector2& p : fan) verts.push_back({ctx.toScreen.Apply(p), uvAt(p), c});
        // Point 0 is the centre, shared by each triangle: five points give (0,1,2), (0,2,3) and
        // (0,3,4).
        for (uint32_t i = 1; i + 1 < fan.size(); ++i) idx.insert(idx.end(), {0u, i, i + 1});
        Renderer::DrawTriangles(tex ? tex : Texture::White(), verts.data(), static_cast<int>(verts.size()),
                                idx.data(), static_cast<int>(idx.size()));
        return;
    }
    Rect part = r;
    if (fillMethod == FillMethod::Horizontal) {
        part.width = r.width * amount;
        // Filling from the right keeps the right edge fixed: width 200 at amount 0.25 leaves 50,
        // starting at x 150.
        if (fillOrigin == 1) part.x = r.xMax() - part.width;
    } else {
        part.height = r.height * amount;
        if (fillOrigin == 1) part.y = r.yMax() - part.height;
    }
    // Top-left and bottom-right corners, in that order, because v grows downwards and the height
    // b.y - a.y must come out positive.
    Vector2 a = uvAt({part.xMin(), part.yMax()}), b = uvAt({part.xMax(), part.yMin()});
    Renderer::DrawQuad(part, tex, Rect(a.x, a.y, b.x - a.x, b.y - a.y), c, ctx.toScreen);
}

}  // namespace nb
