/*
 * Forwards pool calls to the PoolManager singleton, which is looked up on each call; nothing is
 * stored here. When Instance() gives null, as it may once the application quits, the void calls do
 * nothing and the spawns return null. The prefab-asset forms first turn the asset into its
 * template object, so registering, spawning and recycling by the same asset path reach the same
 * pool.
 */
#include "game/core/PoolExtensions.h"

#include "engine/assets/Prefab.h"

void PoolExtensions::RegisterPool(GameObject* prefab, int initialPoolSize) {
    if (PoolManager* pm = PoolManager::Instance()) pm->RegisterPool(prefab, initialPoolSize);
}

void PoolExtensions::RegisterPool(const AssetRef<Prefab>& prefab, int initialPoolSize) {
    if (PoolManager* pm = PoolManager::Instance())
        pm->RegisterPool(pm->PrefabTemplate(prefab), initialPoolSize);
}

void PoolExtensions::UnRegisterPool(GameObject* prefab) {
    if (PoolManager* pm = PoolManager::Instance()) pm->UnRegisterPool(prefab);
}

GameObject* PoolExtensions::Spawn(GameObject* prefab, Transform* parent, Vector3 position, Vector3 scale,
                                  Quaternion rotation, bool registerPoolIfNeed) {
    PoolManager* pm = PoolManager::Instance();
    return pm ? pm->Spawn(prefab, parent, position, scale, rotation, registerPoolIfNeed) : nullptr;
}

// Spawns without a parent and at scale one, by way of the full overload above.
GameObject* PoolExtensions::Spawn(GameObject* prefab, Vector3 position, Quaternion rotation,
                                  bool registerPoolIfNeed) {
    return Spawn(prefab, nullptr, position, Vector3::one(), rotation, registerPoolIfNeed);
}

GameObject* PoolExtensions::Spawn(const AssetRef<Prefab>& prefab, Vector3 position, Quaternion rotation,
                                  bool registerPoolIfNeed) {
    PoolManager* pm = PoolManager::Instance();
    // Checked before use because the manager is needed twice below, for the template and for the
    // spawn.
    if (!pm) return nullptr;
    return pm->Spawn(pm->PrefabTemplate(prefab), nullptr, position, Vector3::one(), rotation,
                     registerPoolIfNeed);
}

void PoolExtensions::Recycle(GameObject* obj) {
    if (PoolManager* pm = PoolManager::Instance()) pm->Recycle(obj);
}

void PoolExtensions::RecycleAll(GameObject* prefab) {
    if (PoolManager* pm = PoolManager::Instance()) pm->RecycleAll(prefab);
}

void PoolExtensions::RecycleAll(const AssetRef<Prefab>& prefab) {
    if (PoolManager* pm = PoolManager::Instance()) pm->RecycleAll(pm->PrefabTemplate(prefab));
}
