/*
 * Relates a canvas to the window and to its parent canvases, and keeps it in the instance registry
 * for its whole lifetime.
 */
#include "engine/ui/Canvas.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/core/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/InstanceRegistry.h"
#include "engine/ui/CanvasScaler.h"

namespace nb {

Canvas::Canvas() {
    InstanceRegistry<Canvas>::Add(this);
}

Canvas::~Canvas() {
    InstanceRegistry<Canvas>::Remove(this);
}

void Canvas::Fields(FieldVisitor& v) {
    v("sortingOrder", sortingOrder);
}

float Canvas::scaleFactor() const {
    // A disabled scaler counts as none.
    if (auto* s = gameObject()->GetComponent<CanvasScaler>(); s && s->enabled())
        return s->ScaleFor(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
    return 1.0f;
}

Vector2 Canvas::referenceSize() const {
    float s = scaleFactor();
    // A 1920x1080 window at scale 1.5 gives 1280x720.
    return {static_cast<float>(Screen::width) / s, static_cast<float>(Screen::height) / s};
}

bool Canvas::isRootCanvas() const {
    // Starts at the parent, so the object's own Canvas is not counted.
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

}  // namespace nb
