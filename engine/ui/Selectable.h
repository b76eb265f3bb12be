// Base of the controls a player presses (Button, Slider, InputField): an interactable switch
// that combines with the canvas groups above, and a colour tint on a target graphic that
// shows the pressed and disabled states.
#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"

namespace nb {

class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // defaults to the graphic on the same object
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override { ApplyTint(); }
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

    // This control's switch and every canvas group above it.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }

protected:
    void ApplyTint();
    bool pressed_ = false;
};

}  // namespace nb
