// Keeps, per template object, the inactive copies ready for reuse (first in, first out)
// and, per live copy handed out with tracking, the template it came from.
//
// A copy is pooled (inactive, child of the manager, in its template's list), spawned with
// tracking (in spawnedObjects), or spawned untracked (recycling it destroys it). Templates
// are live objects; a prefab asset becomes one through PrefabTemplate, which makes one
// inactive copy of the asset under the manager and keeps it as the asset's template.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "game/Engine.h"
#include "game/core/IPoolable.h"
#include "game/core/SingletonFreeAlive.h"

class PoolManager : public SingletonFreeAlive<PoolManager> {
    NB_COMPONENT(PoolManager)
public:
    void RegisterPool(GameObject* prefab, int initialPoolSize);
    GameObject* Spawn(GameObject* prefab, Transform* parent, Vector3 position, Vector3 scale,
                      Quaternion rotation, bool createPoolIfNeed);
    template <class T>
    T* Spawn(T* prefab, Transform* parent, Vector3 position, Vector3 scale, Quaternion rotation,
             bool createPoolIfNeed = true) {
        if (!prefab || !prefab->gameObject()) {
            Logs::LogError("[PoolManager] Cannot spawn a null object. Return value=null");
            return nullptr;
        }
        GameObject* go = Spawn(prefab->gameObject(), parent, position, scale, rotation, createPoolIfNeed);
        return go ? go->GetComponent<T>() : nullptr;
    }

    void Recycle(GameObject* obj);
    template <class T>
    void Recycle(T* component) {
        if (component) Recycle(component->gameObject());
    }
    void RecycleAll(GameObject* prefab);
    template <class T>
    void RecycleAll(T* prefab) {
        if (prefab) RecycleAll(prefab->gameObject());
    }
    void RecycleAll();

    bool IsRegistered(GameObject* obj);
    bool HasPooled(GameObject* obj) const;
    bool HasSpawned(GameObject* obj) const;

    void UnRegisterPool(GameObject* prefab);
    template <class T>
    void UnRegisterPool(T* prefab) {
        if (prefab) UnRegisterPool(prefab->gameObject());
    }
    void DestroyPooled(GameObject* prefab);
    template <class T>
    void DestroyPooled(T* prefab) {
        if (prefab) DestroyPooled(prefab->gameObject());
    }
    void DestroyAll();

    // The template object standing for a prefab asset (made once per asset path).
    GameObject* PrefabTemplate(const AssetRef<Prefab>& asset);

    // Inactive copies of a template, in reuse order (tests and the state dump read it).
    int PooledCount(GameObject* prefab) const;
    int SpawnedCount() const { return static_cast<int>(spawnedObjects.size()); }
    GameObject* PooledAt(GameObject* prefab, int index) const;

private:
    struct PoolList {
        Ref<GameObject> prefab;
        std::deque<Ref<GameObject>> copies;
    };
    struct SpawnedCopy {
        Ref<GameObject> copy;
        uint64_t prefabId = 0;
    };
    static IPoolable* PoolableOf(GameObject* go);
    void RecycleById(uint64_t copyId);
    GameObject* GetObject(GameObject* prefab, GameObject* copy, Transform* parent, Vector3 position,
                          Vector3 scale, Quaternion rotation, bool addToSpawns, bool createPool);

    // Keyed by instance id, so a destroyed template or copy never leaves a dangling key.
    std::map<uint64_t, PoolList> pooledObjects;
    std::map<uint64_t, SpawnedCopy> spawnedObjects;
    std::map<uint64_t, SpawnedCopy>::node_type spareSpawned;  // kept by Recycle for the next spawn
    std::map<std::string, Ref<GameObject>> prefabTemplates;
    Ref<GameObject> templateHolder;
};
