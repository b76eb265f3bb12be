// The press-feedback button of every screen: grows to activeScale while held and fires
// onClick when the press is released over it.
//
//   button->onClick.AddListener([ref] { if (ref) ref->OnGoHome(); });
#pragma once

#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UIEvent.h"
#include "game/Engine.h"
#include "game/ui/PressScale.h"

class RippleButton : public Behaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
    NB_COMPONENT(RippleButton)
public:
    bool invokeOnce = false;  // fire at most once per activation
    float activeScale = 1.2f;
    bool interactable = true;
    UIEvent<> onClick;
    bool invoked = false;
    Vector3 baseScale{1, 1, 1};

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void OnEnable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;

    void ResetInvokeState() { invoked = false; }
    // Offers a rewarded video for a respawn; nothing waits for it.
    void Continue();
    void Continuefunc();

private:
    PressScale press_;
};
