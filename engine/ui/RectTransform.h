// Layout of a screen UI element inside its parent's rectangle: anchors, pivot, anchored
// position and size delta, all in reference pixels of the canvas (before the canvas scale).
//
// The element's Transform supplies local scale, rotation about z and an extra local
// offset (localPosition x/y, normally zero) so that generic transform animations such as
// shakes and local moves act on UI elements too. Draw order is sibling order.
//
// Screen coordinates are window pixels with the origin at the bottom-left, y up, as Input uses.
#pragma once

#include <array>

#include "engine/core/Math.h"
#include "engine/render/Affine2D.h"
#include "engine/scene/Component.h"

namespace nb {

class Canvas;

class RectTransform : public Component {
    NB_COMPONENT(RectTransform)
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    void Fields(FieldVisitor& v) override;

    // The rectangle in the element's own space (pivot at the origin), reference pixels.
    Rect rect() const;
    Vector2 size() const {
        Rect r = rect();
        return {r.width, r.height};
    }
    // Element space -> parent element space, and element space -> screen pixels.
    Affine2D LocalToParent() const;
    Affine2D LocalToScreen() const;

    // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector2, 4> GetWorldCorners() const;
    // Axis-aligned bounds of the corners in screen pixels.
    Rect GetWorldRect() const;
    bool ContainsScreenPoint(Vector2 screen) const;
    // Whether a screen point falls in `rect` (element space) under the map `toScreen`, as
    // ContainsScreenPoint tests an element with those.
    static bool Contains(const Affine2D& toScreen, const Rect& rect, Vector2 screen);
    // LocalToScreen() and rect() of an element that is no root canvas and whose parent
    // element has the rectangle `parentRect` and the map `parentToScreen`: a walk down a
    // canvas places each element once instead of once per ancestor. Same values, to the bit.
    void PlaceUnder(const Rect& parentRect, const Affine2D& parentToScreen, Affine2D& toScreen,
                    Rect& rect) const;
    // Converts a screen point into element space; false when the element has zero scale.
    bool ScreenToLocal(Vector2 screen, Vector2& local) const;

    // World (screen pixel) position of the pivot; setting it moves anchoredPosition.
    Vector2 position() const;
    void SetPosition(Vector2 screen);
    // Pivot position relative to the parent's pivot, in the parent's reference pixels.
    Vector2 localPosition() const;
    void SetLocalPosition(Vector2 p);
    // Sets the size along one axis (0 = x, 1 = y) whatever the anchors are.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The nearest ancestor element (null at a canvas root or outside any canvas).
    RectTransform* parentRect() const;
    // The root canvas this element draws in, or null.
    Canvas* rootCanvas() const;

private:
    struct Placement {
        Vector2 size;
        Vector2 pivotInParent;  // pivot position in the parent's element space
        Rect parentRect;
    };
    Placement Place() const;
    Placement PlaceIn(const Rect& parentRect) const;
    Affine2D LocalMatrix(const Placement& p) const;
    Rect RectOf(Vector2 size) const { return Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y); }
};

}  // namespace nb
