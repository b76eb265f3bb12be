/*
 * Ties integer-keyed handlers, with or without the event's value, to the stored toggle; key and
 * handler are captured by value, so the later removal names the same pair that was added.
 */
#include "game/core/EventListenerBase.h"

void EventListenerBase::SetListener(int key, const EventHandler<const std::any&>& handler) {
    SetToggle([key, handler](bool on) {
        if (on)
            EventDispatcher::Instance()->AddListener(key, handler);
        else
            EventDispatcher::Instance()->RemoveListener(key, handler);
    });
}

void EventListenerBase::SetListener(int key, const EventHandler<>& handler) {
    SetToggle([key, handler](bool on) {
        if (on)
            EventDispatcher::Instance()->AddListener(key, handler);
        else
            EventDispatcher::Instance()->RemoveListener(key, handler);
    });
}
