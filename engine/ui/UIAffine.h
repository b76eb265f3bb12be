// A 2D affine map used by the screen UI: element space -> parent space -> screen pixels.
// (x, y) -> (a*x + c*y + tx, b*x + d*y + ty).
#pragma once

#include <cmath>

#include "engine/core/Math.h"

namespace nb {

struct UIAffine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static UIAffine Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static UIAffine Scale(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    // Counter-clockwise by `degrees` (screen y points up).
    static UIAffine Rotate(float degrees) {
        float r = degrees * Mathf::Deg2Rad;
        float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // Composition: (*this) after o, i.e. apply o first.
    UIAffine operator*(const UIAffine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    float Determinant() const { return a * d - b * c; }
    // False when the map collapses the plane (a zero scale); `out` is then left unchanged.
    bool Inverse(UIAffine& out) const {
        float det = Determinant();
        if (std::fabs(det) < 1e-12f) return false;
        float id = 1.0f / det;
        out = {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
        return true;
    }
    // Length of a unit x vector after the map: how many screen pixels one element unit is.
    float ScaleX() const { return std::sqrt(a * a + b * b); }
    float ScaleY() const { return std::sqrt(c * c + d * d); }
};

}  // namespace nb
