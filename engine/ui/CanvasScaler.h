// Scales a canvas laid out for a reference resolution (1080 x 1920 portrait) to the window.
//
// Expand (the default) uses min(window.w / ref.w, window.h / ref.h): the reference layout
// always fits entirely in the window, and the canvas grows along the spare axis, so a
// portrait phone layout stays fully visible on a landscape desktop window, and edge-anchored
// elements follow the window's edges. Shrink uses max (fills the window, may crop); Match
// blends log-scales of width and height by matchWidthOrHeight (0 = width, 1 = height).
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace nb {

class CanvasScaler : public Behaviour {
    NB_COMPONENT(CanvasScaler)
public:
    enum class ScreenMatchMode { Expand = 0, Shrink = 1, MatchWidthOrHeight = 2 };

    Vector2 referenceResolution{1080, 1920};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0.0f;

    void Fields(FieldVisitor& v) override;

    // Window pixels per reference pixel for a window of the given size; 1 for degenerate input.
    float ScaleFor(float width, float height) const;
};

}  // namespace nb
