// Base of everything a canvas draws (Image, TextLabel). A graphic is visible while its
// behaviour is enabled and its object is active; its colour multiplies with the alpha of
// the canvas groups above it. With raycastTarget it takes pointer events for its object.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Affine2D.h"
#include "engine/scene/Component.h"

namespace nb {

class RectTransform;

// What a graphic needs to draw itself: its placement on screen and the inherited alpha.
struct UIDrawContext {
    Affine2D toScreen;  // element space (reference pixels, pivot at origin) -> screen pixels
    Rect rect;          // the element's rectangle in element space
    float alpha = 1;    // combined canvas-group alpha
};

class Graphic : public Behaviour {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    void Fields(FieldVisitor& v) override;

    RectTransform* rectTransform() const;
    // Queues the drawing through the renderer's screen-space calls.
    virtual void Draw(const UIDrawContext& ctx) = 0;
    // Whether a screen point hits this graphic (its rectangle by default).
    bool Raycast(Vector2 screen) const;
    // The same, for a graphic placed by `toScreen` and `rect` (its RectTransform's
    // LocalToScreen() and rect(), which the canvas walk has at hand).
    virtual bool Raycast(Vector2 screen, const Affine2D& toScreen, const Rect& rect) const;
    // Colour with the tint of a controlling Selectable (pressed, disabled) applied.
    Color drawColor() const { return color * tint; }

    // Set by a Button or Slider that uses this graphic as its target.
    Color tint = Color::white();
};

}  // namespace nb
