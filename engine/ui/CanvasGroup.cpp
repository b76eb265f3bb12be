/*
 * Combines the canvas groups on an object and its ancestors into one effective value. All three
 * queries share one upward walk: alphas multiply, while the flags must be true in every group
 * visited.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/assets/FieldVisitor.h"
#include "engine/scene/GameObject.h"

namespace nb {

void CanvasGroup::Fields(FieldVisitor& v) {
    v("alpha", alpha);
    v("interactable", interactable);
    v("blocksRaycasts", blocksRaycasts);
    v("ignoreParentGroups", ignoreParentGroups);
}

namespace {
// Visits the enabled groups from the object up, until one that ignores its parents.
template <class F>
void ForGroups(const GameObject* go, F&& f) {
    // A null object visits nothing, leaving the defaults of 1 or true.
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            f(*g);
            // The walk stops only after this object's remaining groups have been applied.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
    float a = 1.0f;
    // Clamping comes before multiplying: alphas 0.5 and 2 give 0.5, not 1.
    ForGroups(go, [&](const CanvasGroup& g) { a *= std::clamp(g.alpha, 0.0f, 1.0f); });
    return a;
}

bool CanvasGroup::EffectiveInteractable(const GameObject* go) {
    bool ok = true;
    ForGroups(go, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject* go) {
    bool ok = true;
    ForGroups(go, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

}  // namespace nb
