// Fills pools when the scene starts: each entry's template gets `size` copies ready.
// An entry names its template either as an object of the same tree ("prefab": "#id") or
// as a prefab asset ("asset": "Prefabs/Bullet").
#pragma once

#include <vector>

#include "game/Engine.h"

class PoolRegister : public Behaviour {
    NB_COMPONENT(PoolRegister)
public:
    enum class StartupPoolMode { None = 0, OnCreate = 1, OnFirstFrame = 2 };

    struct Object {
        Ref<GameObject> prefab;
        AssetRef<Prefab> asset;
        int size = 0;
        void Fields(FieldVisitor& v);
    };

    StartupPoolMode startupPoolMode = StartupPoolMode::None;
    std::vector<Object> pools;

    void Fields(FieldVisitor& v) override;

    void Awake() override;
    void Start() override;

    void RegisterPools();
    void UnRegisterPools(bool destroyOnFinished);

private:
    GameObject* TemplateOf(const Object& entry);
};
