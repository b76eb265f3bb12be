// Implemented by pooled objects (on their root) that want to know when they are taken
// out of the pool and put back.
#pragma once

class IPoolable {
public:
    virtual ~IPoolable() = default;
    virtual void OnSpawnCallback() = 0;
    virtual void OnRecycleCallback() = 0;
};
