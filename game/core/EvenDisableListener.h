// Keeps its handler registered while the component is enabled.
#pragma once

#include "game/core/EventListenerBase.h"

class EvenDisableListener : public EventListenerBase {
    NB_COMPONENT(EvenDisableListener)
public:
    void OnEnable() override { Toggle(true); }
    void OnDisable() override { Toggle(false); }
};
