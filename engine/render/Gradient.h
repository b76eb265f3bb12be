// Colour keys over [0, 1] with linear blending; alpha is part of each key.
#pragma once

#include <vector>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/Math.h"

namespace nb {

struct GradientKey {
    float time = 0;
    Color color;
    void Fields(FieldVisitor& v) {
        v("time", time);
        v("color", color);
    }
};

class Gradient {
public:
    Gradient() = default;
    Gradient(Color start, Color end) : keys{{0, start}, {1, end}} {}
    std::vector<GradientKey> keys;  // sorted by time; empty = white

    Color Evaluate(float t) const;
    void Fields(FieldVisitor& v) { v("keys", keys); }
};

}  // namespace nb
