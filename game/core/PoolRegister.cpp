/*
 * Registers a list of pools with PoolManager, from Awake or Start according to startupPoolMode;
 * with None neither does so, and RegisterPools has to be called directly.
 */
#include "game/core/PoolRegister.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Prefab.h"
#include "game/core/PoolManager.h"

void PoolRegister::Object::Fields(FieldVisitor& v) {
    v("prefab", prefab);
    v("asset", asset);
    v("size", size);
}

void PoolRegister::Fields(FieldVisitor& v) {
    v("startupPoolMode", startupPoolMode);
    v("pools", pools);
}

void PoolRegister::Awake() {
    if (startupPoolMode == StartupPoolMode::OnCreate) RegisterPools();
}

void PoolRegister::Start() {
    if (startupPoolMode == StartupPoolMode::OnFirstFrame) RegisterPools();
}

// The object reference wins over the asset. Null when neither is set or there is no manager, and
// callers skip such an entry.
GameObject* PoolRegister::TemplateOf(const Object& entry) {
    if (GameObject* go = entry.prefab.get()) return go;
    if (entry.asset.path.empty() && !entry.asset) return nullptr;
    PoolManager* pm = PoolManager::Instance();
    return pm ? pm->PrefabTemplate(entry.asset) : nullptr;
}

void PoolRegister::RegisterPools() {
    PoolManager* pm = PoolManager::Instance();
    if (!pm) return;
    for (const Object& entry : pools)
        if (GameObject* tmpl = TemplateOf(entry)) pm->RegisterPool(tmpl, entry.size);
}

// Destroys the copies of each entry's pool, then removes this component's whole object or, if
// destroyOnFinished is false, just disables the component.
void PoolRegister::UnRegisterPools(bool destroyOnFinished) {
    if (PoolManager* pm = PoolManager::Instance())
        for (const Object& entry : pools)
            if (GameObject* tmpl = TemplateOf(entry)) pm->UnRegisterPool(tmpl);
    if (destroyOnFinished)
        Destroy(gameObject());
    else
        SetEnabled(false);
}
