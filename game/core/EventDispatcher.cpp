#include "game/core/EventDispatcher.h"

#include <string>

#include "engine/core/MainThread.h"

::IntEventObserver& EventDispatcher::IntEventObserver() {
    nb::MainThread::Check("EventDispatcher (integer events)");
    if (!intEventObserver) intEventObserver = std::make_shared<::IntEventObserver>();
    return *intEventObserver;
}

::ParamsEventObserver& EventDispatcher::ParamsEventObserver() {
    nb::MainThread::Check("EventDispatcher");
    if (!paramsEventObserver) paramsEventObserver = std::make_shared<::ParamsEventObserver>();
    return *paramsEventObserver;
}

void EventDispatcher::AddListener(int key, const EventHandler<const std::any&>& handler) {
    auto& obs = IntEventObserver();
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

void EventDispatcher::OnDispose() {
    paramsEventObserver.reset();
}
