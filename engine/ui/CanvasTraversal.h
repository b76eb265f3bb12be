// Walks screen UI in draw order: root canvases by sortingOrder (stable, so creation order
// breaks ties), then each tree depth-first in sibling order, parents before children.
// Drawing and pointer raycasts share this walk, so what is drawn on top is what is hit.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Affine2D.h"

namespace nb {

class Canvas;
class Graphic;
class RectTransform;

struct UIVisit {
    Graphic* graphic;
    RectTransform* rect;
    const Affine2D& toScreen;  // rect->LocalToScreen()
    const Rect& localRect;     // rect->rect()
    float alpha;               // combined canvas-group alpha
    bool interactable;         // combined canvas-group interactable
    bool blocksRaycasts;       // combined canvas-group blocksRaycasts
};

class CanvasTraversal {
public:
    // Active, enabled root canvases, bottom first.
    static std::vector<Canvas*> RootCanvases();
    // Every enabled graphic on an active object with a RectTransform, bottom first.
    static void ForEachGraphic(Canvas* canvas, const std::function<void(const UIVisit&)>& fn);
};

}  // namespace nb
