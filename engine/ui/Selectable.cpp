/*
 * Keeps a pressed flag from pointer events and derives the target graphic's tint from it and from
 * interactability. LateUpdate recomputes the tint too, so a changed switch, colour or canvas group
 * shows without a setter.
 */
#include "engine/ui/Selectable.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace nb {

void Selectable::Fields(FieldVisitor& v) {
    v("interactable", interactable);
    v("targetGraphic", targetGraphic);
    v("normalColor", normalColor);
    v("pressedColor", pressedColor);
    v("disabledColor", disabledColor);
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic.Reset(gameObject()->GetComponent<Graphic>());
    ApplyTint();
}

void Selectable::OnDisable() {
    // Drops a press in progress, so the control does not look pressed when enabled again.
    pressed_ = false;
    ApplyTint();
}

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::EffectiveInteractable(gameObject());
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    ApplyTint();
}

// Clears the flag even when not interactable, so a control switched off mid-press does not stay
// pressed.
void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    ApplyTint();
}

void Selectable::ApplyTint() {
    if (Graphic* g = targetGraphic.get())
        g->tint = !IsInteractable() ? disabledColor : (pressed_ ? pressedColor : normalColor);
}

}  // namespace nb
