// The static front of the object pool; every call goes to PoolManager::Instance().
// Prefab-asset forms use the asset's template object (PoolManager::PrefabTemplate).
#pragma once

#include "game/Engine.h"
#include "game/core/PoolManager.h"

// Lets game code use the pool without fetching the manager or testing it for null. A spawned copy
// goes back through Recycle, which pools it if it was tracked and destroys it otherwise.
class PoolExtensions {
public:
    PoolExtensions() = delete;

    // Tops the pool up to initialPoolSize idle copies, so repeating the call with the same size
    // adds none.
    static void RegisterPool(GameObject* prefab, int initialPoolSize);
    static void RegisterPool(const AssetRef<Prefab>& prefab, int initialPoolSize);
    static void UnRegisterPool(GameObject* prefab);

    static GameObject* Spawn(GameObject* prefab, Transform* parent, Vector3 position, Vector3 scale,
                             Quaternion rotation, bool registerPoolIfNeed);
    static GameObject* Spawn(GameObject* prefab, Vector3 position, Quaternion rotation,
                             bool registerPoolIfNeed);
    static GameObject* Spawn(const AssetRef<Prefab>& prefab, Vector3 position, Quaternion rotation,
                             bool registerPoolIfNeed);
    // Spawns the whole object that holds the component and returns the T found on the copy; null
    // without a manager or when the spawn fails.
    template <class T>
    static T* Spawn(T* prefab, Transform* parent, Vector3 position, Vector3 scale, Quaternion rotation,
                    bool registerPoolIfNeed) {
        PoolManager* pm = PoolManager::Instance();
        return pm ? pm->Spawn<T>(prefab, parent, position, scale, rotation, registerPoolIfNeed) : nullptr;
    }
    // Unparented form at scale one and without rotation.
    template <class T>
    static T* Spawn(T* prefab, Vector3 position, bool registerPoolIfNeed) {
        return Spawn<T>(prefab, nullptr, position, Vector3::one(), Quaternion::identity(),
                        registerPoolIfNeed);
    }

    static void Recycle(GameObject* obj);
    static void RecycleAll(GameObject* prefab);
    static void RecycleAll(const AssetRef<Prefab>& prefab);
};
