// Tiny anti-aliased signed-distance rasteriser used to draw the game's sprites.
// Everything is drawn in pixel coordinates of the frame being painted; shapes are
// distance functions (negative inside) and coverage is a 1 px wide smooth edge.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace art {

constexpr float kPi = 3.14159265358979f;

struct V2 {
    float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline V2 operator-(V2 a, V2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline V2 operator*(V2 a, float s) {
    return {a.x * s, a.y * s};
}
inline float dot(V2 a, V2 b) {
    return a.x * b.x + a.y * b.y;
}
inline float len(V2 a) {
    return std::sqrt(dot(a, a));
}
inline V2 rot(V2 p, float ang) {
    float c = std::cos(ang), s = std::sin(ang);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}
// Rotate p around centre c by ang.
inline V2 rotAbout(V2 p, V2 c, float ang) {
    return c + rot(p - c, ang);
}

inline float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float mix(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float smoothstep(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

struct Col {
    float r = 0, g = 0, b = 0, a = 1;
};
inline Col hex(uint32_t rgb, float a = 1.0f) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}
inline Col mixc(Col a, Col b, float t) {
    return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t), mix(a.a, b.a, t)};
}
inline Col shadeC(Col c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
inline Col lighten(Col c, float t) {
    return mixc(c, Col{1, 1, 1, c.a}, t);
}
inline Col withA(Col c, float a) {
    return {c.r, c.g, c.b, a};
}

// ---- distance functions ----
inline float sdCircle(V2 p, V2 c, float r) {
    return len(p - c) - r;
}
inline float sdBox(V2 p, V2 c, V2 half, float r = 0) {
    V2 q{std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r};
    V2 m{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return len(m) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
inline float sdEllipse(V2 p, V2 c, V2 r) {
    V2 q{(p.x - c.x) / r.x, (p.y - c.y) / r.y};
    return (len(q) - 1.0f) * std::min(r.x, r.y);
}
inline float sdSeg(V2 p, V2 a, V2 b, float r) {
    V2 pa = p - a, ba = b - a;
    float h = std::clamp(dot(pa, ba) / std::max(dot(ba, ba), 1e-6f), 0.0f, 1.0f);
    return len(pa - ba * h) - r;
}
inline float sdRing(V2 p, V2 c, float r, float halfW) {
    return std::fabs(len(p - c) - r) - halfW;
}
// Arc of a ring between angles a0..a1 (radians, a0 < a1, y down), round caps.
inline float sdArc(V2 p, V2 c, float r, float halfW, float a0, float a1) {
    V2 d = p - c;
    float ang = std::atan2(d.y, d.x);
    float mid = 0.5f * (a0 + a1), span = 0.5f * (a1 - a0);
    float rel = std::remainder(ang - mid, 2 * kPi);
    if (std::fabs(rel) <= span) return std::fabs(len(d) - r) - halfW;
    V2 e0 = c + V2{std::cos(a0), std::sin(a0)} * r;
    V2 e1 = c + V2{std::cos(a1), std::sin(a1)} * r;
    return std::min(len(p - e0), len(p - e1)) - halfW;
}
inline float sdPoly(V2 p, const std::vector<V2>& v) {
    float d = dot(p - v[0], p - v[0]);
    float s = 1.0f;
    size_t n = v.size();
    for (size_t i = 0, j = n - 1; i < n; j = i, i++) {
        V2 e = v[j] - v[i], w = p - v[i];
        V2 b = w - e * std::clamp(dot(w, e) / dot(e, e), 0.0f, 1.0f);
        d = std::min(d, dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
inline std::vector<V2> starPts(V2 c, float ro, float ri, int n, float ang0) {
    std::vector<V2> v;
    for (int i = 0; i < 2 * n; ++i) {
        float a = ang0 + kPi * i / n;
        float r = (i % 2 == 0) ? ro : ri;
        v.push_back(c + V2{std::cos(a), std::sin(a)} * r);
    }
    return v;
}
inline float opU(float a, float b) {
    return std::min(a, b);
}
inline float opI(float a, float b) {
    return std::max(a, b);
}
inline float opS(float a, float b) {
    return std::max(a, -b);
}
inline float opSmoothU(float a, float b, float k) {
    float h = clamp01(0.5f + 0.5f * (b - a) / k);
    return mix(b, a, h) - k * h * (1 - h);
}

// Deterministic hash noise (no library RNG, so output is byte-identical everywhere).
inline uint32_t hash32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
inline float hashf(int a, int b, int seed = 0) {
    uint32_t h = hash32(static_cast<uint32_t>(a) * 73856093U ^ static_cast<uint32_t>(b) * 19349663U ^
                        static_cast<uint32_t>(seed) * 83492791U);
    return (h & 0xffffff) / float(0xffffff);
}
// Value noise that wraps with the given period (for seamless tiles).
inline float tileNoise(float x, float y, int px, int py, int seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto at = [&](int i, int j) { return hashf(((i % px) + px) % px, ((j % py) + py) % py, seed); };
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    return mix(mix(at(x0, y0), at(x0 + 1, y0), sx), mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), sx), sy);
}

// RGBA image stored premultiplied in float while painting.
struct Img {
    int w = 0, h = 0;
    std::vector<float> px;
    // Optional view transform: drawing point `from` lands on pixel `to`, scaled by `scale`.
    float scale = 1.0f;
    V2 from{0, 0}, to{0, 0};
    V2 toArt(V2 pix) const { return from + (pix - to) * (1.0f / scale); }
    Img() = default;
    Img(int W, int H) : w(W), h(H), px(static_cast<size_t>(W) * H * 4, 0.0f) {}
    float* at(int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
    const float* at(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
    void blend(int x, int y, Col c, float cov) {
        float a = clamp01(c.a * cov);
        if (a <= 0) return;
        float* p = at(x, y);
        p[0] = c.r * a + p[0] * (1 - a);
        p[1] = c.g * a + p[1] * (1 - a);
        p[2] = c.b * a + p[2] * (1 - a);
        p[3] = a + p[3] * (1 - a);
    }
    // Straight-alpha 8-bit RGBA.
    std::vector<uint8_t> rgba8() const {
        std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
            float a = clamp01(px[i * 4 + 3]);
            for (int k = 0; k < 3; ++k) {
                float v = a > 1e-5f ? px[i * 4 + k] / a : 0.0f;
                out[i * 4 + k] = static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f));
            }
            out[i * 4 + 3] = static_cast<uint8_t>(std::lround(a * 255.0f));
        }
        return out;
    }
};

// Fill an SDF with a paint function (pixel centre -> colour).
template <class S, class P>
void fillP(Img& img, S&& sdf, P&& paint) {
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            V2 p = img.toArt({x + 0.5f, y + 0.5f});
            float d = sdf(p) * img.scale;
            float cov = clamp01(0.5f - d);
            if (cov > 0) img.blend(x, y, paint(p), cov);
        }
}
template <class S>
void fill(Img& img, S&& sdf, Col c) {
    fillP(img, sdf, [c](V2) { return c; });
}
// Fill with a dark outline of width ow around it.
template <class S>
void shape(Img& img, S&& sdf, Col c, Col outline, float ow = 3.0f) {
    fill(
        img, [&](V2 p) { return sdf(p) - ow; }, outline);
    fill(img, sdf, c);
}
// Shading crescent: part of the shape not covered by the shape shifted by off.
template <class S>
void shadeSide(Img& img, S&& sdf, V2 off, Col c) {
    fill(
        img, [&](V2 p) { return opS(sdf(p), sdf(p - off)); }, c);
}
// Soft blurred shadow / glow of a shape.
template <class S>
void softShadow(Img& img, S&& sdf, V2 off, float blur, Col c) {
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            V2 p = img.toArt({x + 0.5f, y + 0.5f}) - off;
            float d = sdf(p);
            float cov = 1.0f - smoothstep(-blur, blur, d);
            if (cov > 0) img.blend(x, y, c, cov);
        }
}

}  // namespace art
