/*
 * Works out where an element sits in its parent and on screen, computing afresh from the fields on
 * each call. Place finds the parent rectangle, PlaceIn turns anchors, pivot and size delta into a
 * size and pivot position, and LocalMatrix adds rotation and scale. LocalToScreen multiplies these
 * maps up the parent chain, where a root canvas adds its scale factor, and hit tests run the
 * inverse. The setters measure the current placement and add the difference to anchoredPosition or
 * sizeDelta.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIMath.h"

namespace nb {

void RectTransform::Fields(FieldVisitor& v) {
    v("anchorMin", anchorMin);
    v("anchorMax", anchorMax);
    v("pivot", pivot);
    v("anchoredPosition", anchoredPosition);
    v("sizeDelta", sizeDelta);
}

namespace {
// A nested canvas gives null too, so it is laid out like an ordinary element.
Canvas* RootCanvasHere(const GameObject* go) {
    Canvas* c = go->GetComponent<Canvas>();
    return (c && c->isRootCanvas()) ? c : nullptr;
}
}  // namespace

RectTransform* RectTransform::parentRect() const {
    if (RootCanvasHere(gameObject())) return nullptr;
    // Ancestors without a RectTransform are stepped over, so their transforms do not affect the
    // layout.
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* r = t->gameObject()->GetComponent<RectTransform>()) return r;
    return nullptr;
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    // Climbs to the very top rather than stopping at the first match, so the outermost canvas
    // wins.
    for (const Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

RectTransform::Placement RectTransform::Place() const {
    Placement p;
    if (Canvas* c = RootCanvasHere(gameObject())) {
        // A root canvas covers the window; its pivot sits where its pivot fraction says.
        p.size = c->referenceSize();
        p.parentRect = Rect(0, 0, p.size.x, p.size.y);
        p.pivotInParent = {pivot.x * p.size.x, pivot.y * p.size.y};
        return p;
    }
    RectTransform* parent = parentRect();
    // Outside any canvas: lay out against the window at one reference pixel per pixel.
    return PlaceIn(parent
                       ? parent->rect()
                       : Rect(0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)));
}

RectTransform::Placement RectTransform::PlaceIn(const Rect& parentRect) const {
    Placement p;
    p.parentRect = parentRect;
    const Rect& pr = p.parentRect;
    Vector2 aMin{pr.x + anchorMin.x * pr.width, pr.y + anchorMin.y * pr.height};
    Vector2 aMax{pr.x + anchorMax.x * pr.width, pr.y + anchorMax.y * pr.height};
    // With a parent 800 wide, anchors 0 and 1 and sizeDelta.x -20, the width is 780. When both
    // anchors are equal the span is zero and sizeDelta is the size itself.
    p.size = (aMax - aMin) + sizeDelta;
    // The pivot fraction also picks the reference point between the anchors: a span from -400 to
    // 400 with pivot 0.25 gives -200.
    Vector2 ref{aMin.x + (aMax.x - aMin.x) * pivot.x, aMin.y + (aMax.y - aMin.y) * pivot.y};
    Vector3 offset = transform()->localPosition();
    p.pivotInParent = ref + anchoredPosition + Vector2{offset.x, offset.y};
    return p;
}

Rect RectTransform::rect() const {
    return RectOf(Place().size);
}

Affine2D RectTransform::LocalMatrix(const Placement& p) const {
    Vector3 scale = transform()->localScale();
    float angle = transform()->localEulerAngles().z;
    // Applied right to left: scale and rotation act about the pivot at the origin, and only then
    // is the element moved into the parent's space.
    return Affine2D::Translate(p.pivotInParent) * Affine2D::Rotate(angle) *
           Affine2D::Scale({scale.x, scale.y});
}

Affine2D RectTransform::LocalToParent() const {
    return LocalMatrix(Place());
}

void RectTransform::PlaceUnder(const Rect& parentRect, const Affine2D& parentToScreen, Affine2D& toScreen,
                               Rect& rect) const {
    // Skips the root canvas test and the parent search, so a root canvas passed here would be laid
    // out by its anchors.
    Placement p = PlaceIn(parentRect);
    toScreen = parentToScreen * LocalMatrix(p);
    rect = RectOf(p.size);
}

Affine2D RectTransform::LocalToScreen() const {
    Affine2D local = LocalToParent();
    if (Canvas* c = RootCanvasHere(gameObject())) {
        float s = c->scaleFactor();
        // The canvas scale comes last, after the layout in reference pixels: at a factor of 2,
        // (100, 50) lands on pixel (200, 100).
        return Affine2D::Scale({s, s}) * local;
    }
    // Each level climbs again for its parent's rectangle, so the cost grows faster than the depth;
    // PlaceUnder avoids that in a canvas walk.
    if (RectTransform* parent = parentRect()) return parent->LocalToScreen() * local;
    return local;
}

std::array<Vector2, 4> RectTransform::GetWorldCorners() const {
    Rect r = rect();
    Affine2D m = LocalToScreen();
    return {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMin(), r.yMax()}), m.Apply({r.xMax(), r.yMax()}),
            m.Apply({r.xMax(), r.yMin()})};
}

Rect RectTransform::GetWorldRect() const {
    auto c = GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    // Rotation or negative scale can put any corner at an extreme, so all four are compared: a
    // 100x100 element turned 45 degrees spans about 141 each way.
    for (const Vector2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool RectTransform::ScreenToLocal(Vector2 screen, Vector2& local) const {
    Affine2D inv;
    // On failure `local` is left untouched.
    if (!uimath::Inverse(LocalToScreen(), inv)) return false;
    local = inv.Apply(screen);
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    return Contains(LocalToScreen(), rect(), screen);
}

bool RectTransform::Contains(const Affine2D& toScreen, const Rect& r, Vector2 screen) {
    Affine2D inv;
    // An element scaled to zero has no inverse map and is never hit.
    if (!uimath::Inverse(toScreen, inv)) return false;
    Vector2 local = inv.Apply(screen);
    // Closed on every edge, so a point on the shared edge of two elements hits the top one.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vector2 RectTransform::position() const {
    return LocalToScreen().Apply({0, 0});
}

void RectTransform::SetPosition(Vector2 screen) {
    // Solve in the parent's space: the pivot must land on `screen`.
    Affine2D parentToScreen;
    if (RootCanvasHere(gameObject())) return;  // a root canvas always covers the window
    if (RectTransform* parent = parentRect()) parentToScreen = parent->LocalToScreen();
    Affine2D inv;
    if (!uimath::Inverse(parentToScreen, inv)) return;
    Vector2 target = inv.Apply(screen);
    // The pivot moves one for one with anchoredPosition, so adding the gap is enough whatever the
    // anchors are: from 120 to a target of 150 adds 30.
    anchoredPosition += target - Place().pivotInParent;
}

Vector2 RectTransform::localPosition() const {
    // The parent's own space already has its pivot at the origin.
    return Place().pivotInParent;
}

void RectTransform::SetLocalPosition(Vector2 pos) {
    anchoredPosition += pos - Place().pivotInParent;
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Placement p = Place();
    // The anchor span is fixed, so the difference goes into sizeDelta: width 780 with sizeDelta.x
    // -20, set to 500, gives -300. The pivot stays put and the edges move around it.
    if (axis == 0)
        sizeDelta.x += size - p.size.x;
    else
        sizeDelta.y += size - p.size.y;
}

}  // namespace nb
