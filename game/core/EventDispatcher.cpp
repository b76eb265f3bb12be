/*
 * Creates the bus's two observers on first use, after a main-thread check, and forwards integer
 * listeners to theirs. Disposal drops the typed observer and leaves the integer one with its
 * listeners.
 */
#include "game/core/EventDispatcher.h"

#include <string>

#include "engine/core/MainThread.h"

::IntEventObserver& EventDispatcher::IntEventObserver() {
    nb::MainThread::Check("EventDispatcher (integer events)");
    if (!intEventObserver) intEventObserver = std::make_unique<::IntEventObserver>();
    return *intEventObserver;
}

::ParamsEventObserver& EventDispatcher::CreateParamsEventObserver() {
    nb::MainThread::Check("EventDispatcher");
    if (!paramsEventObserver) paramsEventObserver = std::make_unique<::ParamsEventObserver>();
    return *paramsEventObserver;
}

void EventDispatcher::AddListener(int key, const EventHandler<const std::any&>& handler) {
    auto& obs = IntEventObserver();
    // The prefix is state of the shared observer, so it is set just before the call and stays
    // until the next one.
    obs.SetLogPrefix(std::to_string(key));
    obs.AddListener(key, handler);
}

void EventDispatcher::AddListener(int key, const EventHandler<>& handler) {
    auto& obs = IntEventObserver();
    obs.SetLogPrefix(std::to_string(key));
    obs.AddListener(key, handler);
}

void EventDispatcher::RemoveListener(int key, const EventHandler<const std::any&>& handler) {
    auto& obs = IntEventObserver();
    obs.SetLogPrefix(std::to_string(key));
    obs.RemoveListener(key, handler);
}

void EventDispatcher::RemoveListener(int key, const EventHandler<>& handler) {
    auto& obs = IntEventObserver();
    obs.SetLogPrefix(std::to_string(key));
    obs.RemoveListener(key, handler);
}

// An observer still dispatching is parked in `retired`, since freeing it would destroy it beneath
// its own running call. Parked ones are swept on a later disposal, once idle.
void EventDispatcher::OnDispose() {
    std::erase_if(retired, [](const auto& o) { return !o->Dispatching(); });
    if (paramsEventObserver && paramsEventObserver->Dispatching())
        retired.push_back(std::move(paramsEventObserver));
    // Does nothing after the move above, which leaves the pointer null.
    paramsEventObserver.reset();
}
