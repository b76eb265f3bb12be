/*
 * Hands out copies of template objects and takes them back for reuse. Spawn picks an idle copy or
 * leaves GetObject to instantiate one; GetObject poses it, activates it and records it in
 * spawnedObjects when it is to be tracked. Recycle uses that record to find the list the copy
 * returns to, and destroys an object that has no record. Both maps go by instance id, and the
 * references in them can read null once an object is destroyed elsewhere, so the code tests them
 * before use.
 */
#include "game/core/PoolManager.h"

#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"

// On the copy's own top object only, not its children (a copy may sit under the manager).
IPoolable* PoolManager::PoolableOf(GameObject* go) {
    if (!go) return nullptr;
    return go->GetComponent<IPoolable>();
}

// Makes sure that at least initialPoolSize idle copies wait: with 3 in the list and a size of 5 it
// makes 2, with a size of 2 none. Copies in play are not counted. A size of 0 just creates the
// entry, which is how GetObject uses it.
void PoolManager::RegisterPool(GameObject* prefab, int initialPoolSize) {
    if (!prefab) return;
    auto [it, added] = pooledObjects.try_emplace(prefab->GetInstanceID());
    if (added) it->second.prefab = prefab;
    auto& list = it->second.copies;
    while (static_cast<int>(list.size()) < initialPoolSize) {
        GameObject* copy = Instantiate(prefab, transform());
        if (!copy) return;  // a bad template: the instantiation already logged why
        copy->SetActive(false);
        list.push_back(copy);
    }
}

// Reuses the idle copy that has waited longest, or makes a new one. Null for a null prefab or a
// failed instantiation.
GameObject* PoolManager::Spawn(GameObject* prefab, Transform* parent, Vector3 position, Vector3 scale,
                               Quaternion rotation, bool createPoolIfNeed) {
    if (!prefab) {
        Logs::LogError("[PoolManager] Cannot spawn a null prefab!");
        return nullptr;
    }
    // A template with an IPoolable on its top object gets a pool even if the caller did not ask
    // for one.
    const bool track = createPoolIfNeed || PoolableOf(prefab) != nullptr;
    auto it = pooledObjects.find(prefab->GetInstanceID());
    if (it != pooledObjects.end()) {
        GameObject* copy = nullptr;
        auto& list = it->second.copies;
        while (!copy && !list.empty()) {
            copy = list.front().get();  // a copy destroyed by someone else reads null and is dropped
            list.pop_front();
        }
        // The template already has a pool, so the copy is tracked whatever createPoolIfNeed says;
        // otherwise Recycle would destroy it instead of putting it back.
        return GetObject(prefab, copy, parent, position, scale, rotation, true, false);
    }
    return GetObject(prefab, nullptr, parent, position, scale, rotation, track, track);
}

GameObject* PoolManager::GetObject(GameObject* prefab, GameObject* copy, Transform* parent, Vector3 position,
                                   Vector3 scale, Quaternion rotation, bool addToSpawns, bool createPool) {
    // The entry must exist before the copy is tracked, since Recycle relies on finding it.
    if (createPool) RegisterPool(prefab, 0);
    if (!copy) copy = Instantiate(prefab, position, rotation, parent);
    if (!copy) return nullptr;
    // The whole pose is set below, so the old one need not be carried over to the new parent.
    copy->transform()->SetParent(parent, false);
    copy->transform()->SetPosition(position);
    copy->transform()->SetLocalScale(scale);
    copy->transform()->SetRotation(rotation);
    copy->SetActive(true);
    if (addToSpawns) {
        const uint64_t id = copy->GetInstanceID();
        if (!spawnedObjects.count(id)) {
            // The node the last recycle took out, if any: the map is the same, without an
            // allocation per spawn and a free per recycle.
            if (spareSpawned) {
                spareSpawned.key() = id;
                spareSpawned.mapped() = {copy, prefab->GetInstanceID()};
                spawnedObjects.insert(std::move(spareSpawned));
            } else {
                spawnedObjects.emplace(id, SpawnedCopy{copy, prefab->GetInstanceID()});
            }
        }
    }
    // Called last, so the hook sees an active object with its final pose, already tracked if it is
    // to be.
    if (IPoolable* p = PoolableOf(copy)) p->OnSpawnCallback();
    return copy;
}

// Returns a tracked copy to its template's list, or destroys an untracked object.
void PoolManager::Recycle(GameObject* obj) {
    if (!obj) return;
    auto it = spawnedObjects.find(obj->GetInstanceID());
    if (it == spawnedObjects.end()) {
        Logs::Log("[PoolManager] Destroy '" + obj->name + "' cause of it never register with pooled.");
        Destroy(obj);
        return;
    }
    // Copied out first, because the record is taken from the map and may be blanked below.
    const uint64_t prefabId = it->second.prefabId;
    auto node = spawnedObjects.extract(it);
    // One spare node is enough for a spawn that follows a recycle; if one is already held, this
    // node is freed on return.
    if (!spareSpawned) {
        node.mapped() = {};
        spareSpawned = std::move(node);
    }
    pooledObjects[prefabId].copies.push_back(obj);  // tracked copies always have their template's entry
    obj->transform()->SetParent(transform());
    // The hook runs while the object is still active, but after it has left spawnedObjects and
    // joined the idle list.
    if (IPoolable* p = PoolableOf(obj)) p->OnRecycleCallback();
    obj->SetActive(false);
}

void PoolManager::RecycleAll(GameObject* prefab) {
    if (!prefab) return;
    // The ids are gathered first because Recycle removes entries from the map, which would break a
    // loop running over it.
    std::vector<uint64_t> toRecycle;
    for (auto& [id, s] : spawnedObjects)
        if (s.prefabId == prefab->GetInstanceID()) toRecycle.push_back(id);
    for (uint64_t id : toRecycle) RecycleById(id);
}

void PoolManager::RecycleAll() {
    std::vector<uint64_t> toRecycle;
    for (auto& [id, s] : spawnedObjects) toRecycle.push_back(id);
    for (uint64_t id : toRecycle) RecycleById(id);
}

// Takes an id rather than a pointer, so an id gathered earlier that has since left the map, for
// example through another copy's recycle hook, is skipped.
void PoolManager::RecycleById(uint64_t copyId) {
    auto it = spawnedObjects.find(copyId);
    if (it == spawnedObjects.end()) return;
    if (GameObject* go = it->second.copy.get())
        Recycle(go);
    else
        spawnedObjects.erase(it);  // destroyed by someone else: nothing to put back
}

// True for a template with an entry, for a tracked live copy, and for an object that carries an
// IPoolable even if no pool knows it.
bool PoolManager::IsRegistered(GameObject* obj) {
    if (!obj) {
        Logs::LogError("[PoolManager] Cannot check 'IsPoolable' with null game object.");
        return false;
    }
    return HasPooled(obj) || HasSpawned(obj) || PoolableOf(obj) != nullptr;
}

bool PoolManager::HasPooled(GameObject* obj) const {
    return obj && pooledObjects.count(obj->GetInstanceID());
}

bool PoolManager::HasSpawned(GameObject* obj) const {
    return obj && spawnedObjects.count(obj->GetInstanceID());
}

// Live copies are recycled first so that they join the idle list, which DestroyPooled then
// empties. The template's entry stays, with no copies, so later spawns of it are still tracked.
void PoolManager::UnRegisterPool(GameObject* prefab) {
    if (!IsRegistered(prefab)) return;
    RecycleAll(prefab);
    DestroyPooled(prefab);
}

void PoolManager::DestroyPooled(GameObject* prefab) {
    if (!prefab) return;
    auto it = pooledObjects.find(prefab->GetInstanceID());
    if (it == pooledObjects.end()) return;
    for (auto& r : it->second.copies)
        if (GameObject* go = r.get()) Destroy(go);
    it->second.copies.clear();
}

void PoolManager::DestroyAll() {
    // A recycle hook that throws is logged and ends the recycle of that one copy; the
    // teardown goes on, so no other copy outlives its pool.
    std::vector<uint64_t> spawned;
    for (auto& [id, s] : spawnedObjects) spawned.push_back(id);
    for (uint64_t id : spawned)
        World::Safe(this, "PoolManager::DestroyAll recycle", [&] { RecycleById(id); });
    for (auto& [id, entry] : pooledObjects) {
        for (auto& r : entry.copies)
            if (GameObject* go = r.get()) Destroy(go);
        entry.copies.clear();
    }
}

// Returns the asset's template, making it on first use and again if the earlier one was destroyed.
// Null when the asset names nothing, cannot be loaded or cannot be instantiated.
GameObject* PoolManager::PrefabTemplate(const AssetRef<Prefab>& asset) {
    if (asset.path.empty() && !asset.asset) return nullptr;
    // An asset with a path is keyed by it, such as "Prefabs/Bullet"; one without is keyed by "#"
    // and its address, so it matches only the same loaded object.
    const std::string key =
        asset.path.empty() ? "#" + std::to_string(reinterpret_cast<uintptr_t>(asset.get())) : asset.path;
    auto it = prefabTemplates.find(key);
    if (it != prefabTemplates.end() && it->second) return it->second.get();
    std::shared_ptr<Prefab> prefab = asset.asset ? asset.asset : Resources::Load<Prefab>(asset.path);
    if (!prefab) return nullptr;
    if (!templateHolder) {
        GameObject* holder = GameObject::Create("Templates");
        holder->SetActive(false);  // templates never wake; only their copies do
        holder->transform()->SetParent(transform(), false);
        templateHolder = holder;
    }
    GameObject* tmpl = Instantiate(*prefab, templateHolder->transform());
    if (!tmpl) return nullptr;
    prefabTemplates[key] = tmpl;
    return tmpl;
}

// Counts list entries, so a copy destroyed elsewhere is included until Spawn reaches and drops it.
int PoolManager::PooledCount(GameObject* prefab) const {
    if (!prefab) return 0;
    auto it = pooledObjects.find(prefab->GetInstanceID());
    return it == pooledObjects.end() ? 0 : static_cast<int>(it->second.copies.size());
}

GameObject* PoolManager::PooledAt(GameObject* prefab, int index) const {
    if (!prefab) return nullptr;
    auto it = pooledObjects.find(prefab->GetInstanceID());
    if (it == pooledObjects.end() || index < 0 || index >= static_cast<int>(it->second.copies.size()))
        return nullptr;
    return it->second.copies[index].get();
}
