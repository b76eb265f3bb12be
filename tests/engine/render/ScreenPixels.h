// Pixels of the last frame drawn into the window, in screen space (origin bottom-left), for
// tests that check what a player would see.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Window.h"
#include "engine/scene/GameObject.h"

namespace nb::test {

struct Pixels {
    std::vector<uint8_t> rgba;  // top row first, as read back
    int w = 0, h = 0;
    Color At(int x, int y) const {
        x = x < 0 ? 0 : (x >= w ? w - 1 : x);
        y = y < 0 ? 0 : (y >= h ? h - 1 : y);
        const uint8_t* p = &rgba[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
    Color At(Vector2 p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }
    static Pixels Read() { return {Window::ReadPixels(), Window::drawableWidth(), Window::drawableHeight()}; }
};

inline float Luma(Color c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

// The share (0 to 1) of the pixels inside `r` (screen pixels) that differ between two frames
// of the same size by more than `step` in some channel.
inline float ChangedShare(const Pixels& a, const Pixels& b, Rect r, float step = 0.08f) {
    int changed = 0, total = 0;
    for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x) {
            if (x < 0 || y < 0 || x >= a.w || y >= a.h) continue;
            const Color p = a.At(x, y), q = b.At(x, y);
            ++total;
            if (std::fabs(p.r - q.r) > step || std::fabs(p.g - q.g) > step || std::fabs(p.b - q.b) > step)
                ++changed;
        }
    return total ? static_cast<float>(changed) / total : 0.0f;
}

// The share of the pixels inside `r` that change when `go` is hidden for a frame: near 0 when
// it is not drawn there (or is covered). `frame()` draws one frame; `go` is shown again after.
template <class DrawFrame>
float DrawnShare(GameObject* go, Rect r, DrawFrame frame) {
    frame();
    const Pixels shown = Pixels::Read();
    go->SetActive(false);
    frame();
    const Pixels hidden = Pixels::Read();
    go->SetActive(true);
    frame();
    return ChangedShare(shown, hidden, r);
}

}  // namespace nb::test
