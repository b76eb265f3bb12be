#include "engine/ui/CanvasTraversal.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/InstanceRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace nb {

std::vector<Canvas*> CanvasTraversal::RootCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : InstanceRegistry<Canvas>::Active())
        if (c->enabled() && c->isRootCanvas()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

namespace {
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocks = true;
};

void Walk(GameObject* go, GroupState state, const std::function<void(const UIVisit&)>& fn) {
    if (!go->activeSelf()) return;
    for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        if (g->ignoreParentGroups) state = GroupState{};
        state.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        state.interactable = state.interactable && g->interactable;
        state.blocks = state.blocks && g->blocksRaycasts;
    }
    if (auto* rt = go->GetComponent<RectTransform>()) {
        for (Graphic* gr : go->GetComponents<Graphic>())
            if (gr->enabled()) fn(UIVisit{gr, rt, state.alpha, state.interactable, state.blocks});
    }
    // Copy: a callback may reorder siblings.
    std::vector<Transform*> children = go->transform()->children();
    for (Transform* child : children) Walk(child->gameObject(), state, fn);
}
}  // namespace

void CanvasTraversal::ForEachGraphic(Canvas* canvas, const std::function<void(const UIVisit&)>& fn) {
    if (!canvas || !canvas->isActiveAndEnabled()) return;
    Walk(canvas->gameObject(), GroupState{}, fn);
}

}  // namespace nb
