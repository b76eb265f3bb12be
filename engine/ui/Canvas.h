// The root of a screen-space UI tree. Its rectangle is the whole window measured in
// reference pixels (window pixels divided by the scale factor), so children anchor to the
// screen's edges. Canvases draw on top of the world, in sortingOrder then creation order.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace nb {

class Canvas : public Behaviour {
    NB_COMPONENT(Canvas)
public:
    int sortingOrder = 0;

    void Fields(FieldVisitor& v) override;

    // Window pixels per reference pixel (from a CanvasScaler on the same object, else 1).
    float scaleFactor() const;
    // The canvas rectangle size in reference pixels.
    Vector2 referenceSize() const;
    // A canvas nested in another canvas is part of its parent's tree.
    bool isRootCanvas() const;

    Canvas();
    ~Canvas() override;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
};

}  // namespace nb
