// A component base for pooled objects; both callbacks do nothing unless overridden.
#pragma once

#include "game/Engine.h"
#include "game/core/IPoolable.h"

class Poolable : public Behaviour, public IPoolable {
    NB_COMPONENT(Poolable)
public:
    void OnSpawnCallback() override {}
    void OnRecycleCallback() override {}
};
