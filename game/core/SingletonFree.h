// A scene singleton that is found in the scene, or else created on an object named after
// its class, on the first call to Instance().
#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/ASingletonMono.h"

template <class T>
class SingletonFree : public ASingletonMono<T> {
    using Base = ASingletonMono<T>;

public:
    // Null after the registered instance was destroyed or the application began to quit.
    static T* Instance() {
        if (Base::instance_) return Base::instance_.get();
        if (Base::destroying_) return Base::instance_.get();
        Base::InstallResetHook();
        if (T* found = nb::FindObjectOfType<T>()) {
            Base::instance_ = found;
            return found;
        }
        auto* go = nb::GameObject::Create(SingletonName<T>());
        T* created = go->template AddComponent<T>();
        Base::instance_ = created;
        return created;
    }

    void OnAwake() override {}
};
