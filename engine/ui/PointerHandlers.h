// Interfaces a component implements to take pointer events from the EventSystem.
// The event goes to the nearest object, from the topmost raycast target up through its
// ancestors, that has an active and enabled behaviour implementing the interface.
//   down   when the press begins on it
//   up     when that press ends, wherever the pointer is then
//   click  when the press ends over the same handler it began on
//   drag   every frame the pointer moves while a press that began on it is held
//   enter/exit when the pointer comes over it or leaves it
#pragma once

#include "engine/ui/PointerEventData.h"

namespace nb {

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

class IPointerEnterHandler {
public:
    IPointerEnterHandler() { ++live_; }
    IPointerEnterHandler(const IPointerEnterHandler&) { ++live_; }
    IPointerEnterHandler& operator=(const IPointerEnterHandler&) = default;
    virtual ~IPointerEnterHandler() { --live_; }
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
    // Handlers in existence: with none, hovering needs no raycast. Main thread only.
    static int live() { return live_; }

private:
    static inline int live_ = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

}  // namespace nb

namespace nb {

// Selection follows presses: the object that takes a press becomes the selected one; the
// previously selected object is told first. Input fields use this to end editing.
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};

class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

}  // namespace nb

namespace nb {

// Called every event-system step for the selected object (an input field reads keys here).
class IUpdateSelectedHandler {
public:
    virtual ~IUpdateSelectedHandler() = default;
    virtual void OnUpdateSelected() = 0;
};

}  // namespace nb
