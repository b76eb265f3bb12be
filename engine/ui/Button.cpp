#include "engine/ui/Button.h"

namespace nb {

NB_REGISTER_COMPONENT(Button);

void Button::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace nb
