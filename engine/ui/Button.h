// A control that fires onClick when it is pressed and released over it while interactable.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace nb {

class Button : public Selectable, public IPointerClickHandler {
    NB_COMPONENT(Button)
public:
    using ButtonClickedEvent = UIEvent<>;
    ButtonClickedEvent onClick;

    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace nb
