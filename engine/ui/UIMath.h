// Small helpers over the renderer's 2D affine map for hit testing UI elements.
#pragma once

#include <cmath>

#include "engine/render/Affine2D.h"

namespace nb::uimath {

inline float Determinant(const Affine2D& m) {
    return m.x.x * m.y.y - m.y.x * m.x.y;
}

// False when the map collapses the plane (a zero scale); `out` is then left unchanged.
inline bool Inverse(const Affine2D& m, Affine2D& out) {
    float det = Determinant(m);
    if (std::fabs(det) < 1e-12f) return false;
    float id = 1.0f / det;
    Affine2D inv;
    inv.x = {m.y.y * id, -m.x.y * id};
    inv.y = {-m.y.x * id, m.x.x * id};
    inv.t = {-(inv.x.x * m.t.x + inv.y.x * m.t.y), -(inv.x.y * m.t.x + inv.y.y * m.t.y)};
    out = inv;
    return true;
}

// Screen pixels per element unit along each local axis.
inline float ScaleX(const Affine2D& m) {
    return std::sqrt(m.x.x * m.x.x + m.x.y * m.x.y);
}
inline float ScaleY(const Affine2D& m) {
    return std::sqrt(m.y.x * m.y.x + m.y.y * m.y.y);
}

}  // namespace nb::uimath
