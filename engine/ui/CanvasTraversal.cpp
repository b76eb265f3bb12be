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

// An element's placement on screen, handed down so that each child is placed from its
// parent's in one step.
struct Placed {
    Affine2D toScreen;
    Rect rect;
};

// `parent`: the placement of the nearest element above `go` inside this walk (null at the
// walk's root, or while no element has been met).
void Walk(GameObject* go, GroupState state, const Placed* parent,
          const std::function<void(const UIVisit&)>& fn) {
    if (!go->activeSelf()) return;
    const auto& comps = go->components();
    for (const auto& c : comps) {
        auto* g = ComponentCast<CanvasGroup>(c.get());
        if (!g || !g->enabled()) continue;
        if (g->ignoreParentGroups) state = GroupState{};
        state.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        state.interactable = state.interactable && g->interactable;
        state.blocks = state.blocks && g->blocksRaycasts;
    }
    Placed here;
    if (auto* rt = go->GetComponent<RectTransform>()) {
        if (parent) {
            rt->PlaceUnder(parent->rect, parent->toScreen, here.toScreen, here.rect);
        } else {
            here.toScreen = rt->LocalToScreen();
            here.rect = rt->rect();
        }
        parent = &here;
        for (size_t i = 0; i < comps.size(); ++i) {
            auto* gr = ComponentCast<Graphic>(comps[i].get());
            if (gr && gr->enabled())
                fn(UIVisit{gr, rt, here.toScreen, here.rect, state.alpha, state.interactable, state.blocks});
        }
    }
    // Copy: a callback may reorder siblings.
    std::vector<Transform*> children = go->transform()->children();
    for (Transform* child : children) Walk(child->gameObject(), state, parent, fn);
}
}  // namespace

void CanvasTraversal::ForEachGraphic(Canvas* canvas, const std::function<void(const UIVisit&)>& fn) {
    if (!canvas || !canvas->isActiveAndEnabled()) return;
    Walk(canvas->gameObject(), GroupState{}, nullptr, fn);
}

}  // namespace nb
