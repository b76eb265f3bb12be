// Kit component that ties a bus registration to a toggle: true registers the handler,
// false removes it. Subclasses drive the toggle from the component's lifetime.
#pragma once

#include <any>
#include <functional>

#include "game/Engine.h"
#include "game/core/EventDispatcher.h"

class EventListenerBase : public Behaviour {
    NB_COMPONENT(EventListenerBase)
public:
    std::function<void(bool)> listener;

    template <class T>
    void SetListener(const EventHandler<const T&>& handler) {
        SetToggle([handler](bool on) {
            if (on)
                EventDispatcher::Instance()->AddListener<T>(handler);
            else
                EventDispatcher::Instance()->RemoveListener<T>(handler);
        });
    }
    template <class T>
    void SetListener(const EventHandler<>& handler) {
        SetToggle([handler](bool on) {
            if (on)
                EventDispatcher::Instance()->AddListener<T>(handler);
            else
                EventDispatcher::Instance()->RemoveListener<T>(handler);
        });
    }
    void SetListener(int key, const EventHandler<const std::any&>& handler);
    void SetListener(int key, const EventHandler<>& handler);

protected:
    void Toggle(bool on) {
        if (listener) listener(on);
    }

private:
    // Stores the toggle and registers at once.
    void SetToggle(std::function<void(bool)> toggle) {
        listener = std::move(toggle);
        listener(true);
    }
};
