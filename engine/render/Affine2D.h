// A 2D affine map (columns x, y and translation t) from a UI element's local pixels to
// screen pixels; lets rotated or scaled screen elements reuse the flat drawing calls.
#pragma once

#include <cmath>

#include "engine/core/Math.h"

namespace nb {

struct Affine2D {
    Vector2 x{1, 0};
    Vector2 y{0, 1};
    Vector2 t{0, 0};

    Vector2 Apply(Vector2 p) const { return t + x * p.x + y * p.y; }
    Vector2 ApplyVector(Vector2 v) const { return x * v.x + y * v.y; }
    // (a * b).Apply(p) == a.Apply(b.Apply(p)).
    Affine2D operator*(const Affine2D& b) const { return {ApplyVector(b.x), ApplyVector(b.y), Apply(b.t)}; }
    bool IsIdentity() const { return x == Vector2{1, 0} && y == Vector2{0, 1} && t == Vector2{0, 0}; }
    // Axis-aligned scale only (no rotation or shear): such rects can be scissored exactly.
    bool IsAxisAligned() const { return x.y == 0 && y.x == 0; }

    static Affine2D Translate(Vector2 d) { return {{1, 0}, {0, 1}, d}; }
    static Affine2D Scale(Vector2 s) { return {{s.x, 0}, {0, s.y}, {0, 0}}; }
    // Counter-clockwise degrees on screen (y up).
    static Affine2D Rotate(float degrees) {
        float r = degrees * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
        return {{c, s}, {-s, c}, {0, 0}};
    }
};

}  // namespace nb
