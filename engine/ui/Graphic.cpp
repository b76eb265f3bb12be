/*
 * Lists a graphic's saved fields and answers hit tests by passing the element's screen map and
 * rectangle to the virtual overload.
 */
#include "engine/ui/Graphic.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace nb {

void Graphic::Fields(FieldVisitor& v) {
    v("color", color);
    v("raycastTarget", raycastTarget);
}

RectTransform* Graphic::rectTransform() const {
    return gameObject()->GetComponent<RectTransform>();
}

bool Graphic::Raycast(Vector2 screen) const {
    RectTransform* rt = rectTransform();
    // Without a RectTransform nothing is hit; the virtual call lets a subclass narrow the shape.
    return rt && Raycast(screen, rt->LocalToScreen(), rt->rect());
}

bool Graphic::Raycast(Vector2 screen, const Affine2D& toScreen, const Rect& rect) const {
    return RectTransform::Contains(toScreen, rect, screen);
}

}  // namespace nb
