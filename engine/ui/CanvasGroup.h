// Properties shared by a whole subtree: an alpha that multiplies every graphic below it,
// and switches for interaction and for taking pointer events. Nested groups combine:
// alphas multiply, and any group that says no wins.
#pragma once

#include "engine/scene/Component.h"

namespace nb {

class GameObject;

class CanvasGroup : public Behaviour {
    NB_COMPONENT(CanvasGroup)
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Stops the combination at this group (its ancestors' groups do not apply).
    bool ignoreParentGroups = false;

    void Fields(FieldVisitor& v) override;

    // Combined values for an object, from the enabled groups on it and its ancestors.
    static float EffectiveAlpha(const GameObject* go);
    static bool EffectiveInteractable(const GameObject* go);
    static bool EffectiveBlocksRaycasts(const GameObject* go);
};

}  // namespace nb
