// Keeps its handler registered from the component's creation to its destruction.
#pragma once

#include "game/core/EventListenerBase.h"

class EventDestroyListener : public EventListenerBase {
    NB_COMPONENT(EventDestroyListener)
public:
    void Awake() override { Toggle(true); }
    void OnDestroy() override { Toggle(false); }
};
