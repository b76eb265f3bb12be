/*
 * Turns the mouse position and button state into UI events: enter and exit, down, drag, up, click,
 * and selection. Each call to ProcessPointer raycasts if the result will be read, then settles
 * hovering, a new press, dragging and release in that order, and ends by updating the selected
 * object. One shared State carries the press, hover and selection from one call to the next. An
 * event starts at an object and goes to the nearest ancestor, itself included, that has an active
 * handler for it, so a child graphic can be hit on behalf of its parent.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasTraversal.h"
#include "engine/ui/DebugUI.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"

namespace nb {

namespace {
// The press fields are filled on the down edge and emptied on release, while hover, selection and
// the last position outlive a press.
struct State {
    int systemId = 0;
    int resetId = 0;
    bool haveLast = false;
    Vector2 lastPosition;
    Vector2 pressPosition;
    bool pressed = false;
    Ref<GameObject> pressRaycast;  // what was under the pointer when the press began
    Ref<GameObject> pressOwner;    // down handler, else click handler
    Ref<GameObject> clickOwner;    // click handler at the press
    Ref<GameObject> dragOwner;
    Ref<GameObject> hoverOwner;  // nearest enter handler under the pointer
    Ref<GameObject> selected;
};
State& S() {
    static State s;
    return s;
}

// The nearest object, from `go` up, with an active and enabled behaviour implementing I.
template <class I>
I* FindHandler(GameObject* go, GameObject** owner = nullptr) {
    // A null start skips the loop and finds nothing. Disabled or inactive handlers are passed
    // over, and the search goes on upwards.
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        for (auto& c : t->gameObject()->components()) {
            auto* b = ComponentCast<Behaviour>(c.get());
            if (!b || !b->isActiveAndEnabled()) continue;
            if (I* h = ComponentCast<I>(c.get())) {
                if (owner) *owner = t->gameObject();
                return h;
            }
        }
    }
    return nullptr;
}

template <class I>
GameObject* HandlerOwner(GameObject* go) {
    // Stays null if no handler is found, which callers use to mean that nobody takes this event.
    GameObject* owner = nullptr;
    FindHandler<I>(go, &owner);
    return owner;
}

template <class I, class F>
void Send(GameObject* target, const char* what, F&& call) {
    GameObject* owner = nullptr;
    // The handler is looked up again at each send, so one disabled since its owner was recorded is
    // not called; an ancestor's handler may get the event instead. Without a handler nothing
    // happens.
    if (I* h = FindHandler<I>(target, &owner)) World::Safe(owner, what, [&] { call(*h); });
}
}  // namespace

void EventSystem::Install() {
    State& s = S();
    if (s.systemId) return;
    s.systemId = World::Get().AddSystem(
        Phase::Input, SystemOrder::kUiEvents, "ui.events", [] { Process(); }, SystemLife::Service);
    s.resetId = World::Get().AddResetHook([] { ClearState(); });
}

void EventSystem::Uninstall() {
    State& s = S();
    if (s.systemId) World::Get().RemoveSystem(s.systemId);
    s.systemId = 0;
    ClearState();
}

bool EventSystem::installed() {
    return S().systemId != 0;
}

void EventSystem::ClearState() {
    State& s = S();
    // The registration ids must survive the wipe: without systemId, installed() would report false
    // and Install would add a second system.
    int sys = s.systemId, reset = s.resetId;
    s = State{};
    s.systemId = sys;
    s.resetId = reset;
}

std::vector<Graphic*> EventSystem::RaycastAll(Vector2 screen) {
    std::vector<Graphic*> hits;
    for (Canvas* c : CanvasTraversal::RootCanvases()) {
        CanvasTraversal::ForEachGraphic(c, [&](const UIVisit& v) {
            // An object is hit only if the graphic is a target, its combined groups let it block,
            // and its own shape test accepts the point.
            if (v.graphic->raycastTarget && v.blocksRaycasts &&
                v.graphic->Raycast(screen, v.toScreen, v.localRect))
                hits.push_back(v.graphic);
        });
    }
    // The traversal runs bottom first, in drawing order; reversed, the topmost graphic is at the
    // front, where RaycastTop takes it.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

GameObject* EventSystem::RaycastTop(Vector2 screen) {
    auto hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front()->gameObject();
}

bool EventSystem::IsPointerOverUI() {
    return RaycastTop(Input::mousePosition()) != nullptr;
}

GameObject* EventSystem::currentSelectedGameObject() {
    return S().selected.get();
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    State& s = S();
    GameObject* old = s.selected.get();
    // Selecting the current object again sends no events.
    if (old == go) return;
    // Stored before the callbacks, so a handler that asks for the current selection already sees
    // the new one.
    s.selected.Reset(go);
    if (old) Send<IDeselectHandler>(old, "OnDeselect", [](IDeselectHandler& h) { h.OnDeselect(); });
    if (go) Send<ISelectHandler>(go, "OnSelect", [](ISelectHandler& h) { h.OnSelect(); });
}

void EventSystem::Process() {
    ProcessPointer(Input::mousePosition(), Input::GetMouseButtonDown(0), Input::GetMouseButton(0),
                   Input::GetMouseButtonUp(0));
}

void EventSystem::ProcessPointer(Vector2 pos, bool downEdge, bool held, bool upEdge) {
    State& s = S();
    PointerEventData data;
    data.position = pos;
    // The first call after a reset has no earlier position, so it reports no movement rather than
    // a jump from the origin.
    data.delta = s.haveLast ? pos - s.lastPosition : Vector2{};
    s.lastPosition = pos;
    s.haveLast = true;

    // While the debug console has the pointer, the game's screens do not get it. What is under
    // the pointer is only read for hovering, a press, a drag or a release: an idle pointer (or a
    // finger held on no drag handler) with no hover handler anywhere needs no raycast.
    const bool hitRead =
        downEdge || IPointerEnterHandler::live() > 0 || s.hoverOwner.get() ||
        (s.pressed && (upEdge || !held || (s.dragOwner.get() && (data.delta.x != 0 || data.delta.y != 0))));
    // When the raycast is skipped as unneeded, hoverOwner is already empty, so the null hit cannot
    // cause a false exit below. When the debug layer wants the pointer, the null hit does end a
    // hover, and a press then clears the selection.
    GameObject* hit = !hitRead || DebugUI::WantsPointer() ? nullptr : RaycastTop(pos);
    data.pointerCurrentRaycast = hit;

    GameObject* hover = HandlerOwner<IPointerEnterHandler>(hit);
    // Compares handler owners, not hit graphics, so moving between two children of one hover
    // handler sends neither exit nor enter.
    if (hover != s.hoverOwner.get()) {
        if (GameObject* old = s.hoverOwner.get())
            Send<IPointerExitHandler>(old, "OnPointerExit",
                                      [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
        // The old owner hears its exit before the new one is recorded and told of its enter.
        s.hoverOwner.Reset(hover);
        if (hover)
            Send<IPointerEnterHandler>(hover, "OnPointerEnter",
                                       [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
    }

    if (downEdge) {
        s.pressed = true;
        s.pressPosition = pos;
        s.pressRaycast.Reset(hit);
        GameObject* down = HandlerOwner<IPointerDownHandler>(hit);
        GameObject* click = HandlerOwner<IPointerClickHandler>(hit);
        // With no down handler the click handler's object counts as pressed, so it still becomes
        // the selection.
        s.pressOwner.Reset(down ? down : click);
        s.clickOwner.Reset(click);
        s.dragOwner.Reset(HandlerOwner<IDragHandler>(hit));
        data.pressPosition = pos;
        data.pointerPress = s.pressOwner.get();
        // Selection changes before OnPointerDown is sent. A press with neither a down nor a click
        // handler passes null and so deselects.
        SetSelectedGameObject(s.pressOwner.get());
        if (down)
            Send<IPointerDownHandler>(down, "OnPointerDown",
                                      [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    }

    data.pressPosition = s.pressPosition;
    data.pointerPress = s.pressOwner.get();
    // The press frame itself never drags. Later frames drag on any movement, with no minimum
    // distance, and the events stay with the drag owner found at the press even if the pointer
    // leaves it.
    if (s.pressed && held && !downEdge) {
        if (GameObject* drag = s.dragOwner.get()) {
            if (data.delta.x != 0 || data.delta.y != 0) {
                data.dragging = true;
                Send<IDragHandler>(drag, "OnDrag", [&](IDragHandler& h) { h.OnDrag(data); });
            }
        }
    }

    // Testing held as well ends a press whose up edge was never seen. If both edges arrive in one
    // call, down, up and click are all sent in it.
    if (s.pressed && (upEdge || !held)) {
        s.pressed = false;
        // Up goes to where the press began, wherever the pointer is now, so a pressed control can
        // return to its normal look.
        if (GameObject* pressed = s.pressRaycast.get())
            Send<IPointerUpHandler>(pressed, "OnPointerUp",
                                    [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        // A click needs the release over the same handler the press began on.
        GameObject* click = s.clickOwner.get();
        // Pressing a button's label and releasing on its icon still clicks, as both lead to the
        // same owner. Dragging in between does not cancel the click.
        if (click && HandlerOwner<IPointerClickHandler>(hit) == click)
            Send<IPointerClickHandler>(click, "OnPointerClick",
                                       [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
        s.pressRaycast.Reset();
        s.pressOwner.Reset();
        s.clickOwner.Reset();
        s.dragOwner.Reset();
    }

    // Runs on every call, pointer activity or not, and last, so an object selected by this call's
    // press gets its first update at once.
    if (GameObject* sel = s.selected.get())
        Send<IUpdateSelectedHandler>(sel, "OnUpdateSelected",
                                     [](IUpdateSelectedHandler& h) { h.OnUpdateSelected(); });
}

}  // namespace nb
