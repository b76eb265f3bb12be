/*
 * Turns a window size into one scale factor, choosing or blending the width and height ratios
 * against a reference resolution.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldVisitor.h"

namespace nb {

void CanvasScaler::Fields(FieldVisitor& v) {
    v("referenceResolution", referenceResolution);
    v("screenMatchMode", screenMatchMode);
    v("matchWidthOrHeight", matchWidthOrHeight);
}

float CanvasScaler::ScaleFor(float width, float height) const {
    // Past this test both ratios are positive, which the divisions and log2 below need.
    if (width <= 0 || height <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    float sx = width / referenceResolution.x;
    float sy = height / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Shrink:
            return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight: {
            float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            // In logs, opposite ratios cancel: sx 2, sy 0.5 and t 0.5 give 1, where a plain
            // average would give 1.25.
            return std::exp2(std::log2(sx) * (1 - t) + std::log2(sy) * t);
        }
        case ScreenMatchMode::Expand:
        default:
            return std::min(sx, sy);
    }
}

}  // namespace nb
