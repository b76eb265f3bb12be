// A button that shrinks to clickScale while held and fires on release, wherever the pointer
// is then. ButtonExplorer adds a title, images, a badge and a disabled look.
#pragma once

#include "engine/ui/PointerHandlers.h"
#include "game/Engine.h"
#include "game/core/EventHandler.h"
#include "game/ui/PressScale.h"

class ButtonBase : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
    NB_COMPONENT(ButtonBase)
public:
    float clickScale = 0.95f;
    bool invokeOnce = false;
    bool interactable = true;
    Vector3 originScale{1, 1, 1};
    bool invoked = false;
    bool pointerDown = false;

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void OnEnable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

    virtual void SetState(bool enable);
    virtual void InvokeOnClick();

    // Listeners are told apart by their handler identity: adding the same (object, function)
    // again replaces it instead of adding a duplicate. resetAll drops every listener first.
    void AddListener(const EventHandler<>& action, bool resetAll = false);
    void RemoveAllListeners() { onClick.clear(); }
    int listenerCount() const { return static_cast<int>(onClick.size()); }
    void ResetInvokeState() { invoked = false; }

protected:
    // The click listeners, in the order they were added.
    std::vector<EventHandler<>> onClick;

private:
    PressScale press_;
};
