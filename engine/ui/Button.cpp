/*
 * Turns a pointer click into onClick, but only while interactable.
 */
#include "engine/ui/Button.h"

namespace nb {

void Button::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace nb
