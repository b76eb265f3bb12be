// Root of the scene-component singletons: one registered instance per manager type T.
//
// Creation step (Awake): the first instance registers itself; a second one logs
// "Initialized multiple times" and destroys its object at once. With KeepAlive the object
// survives scene loads. Destruction step (OnDestroy): the registered instance clears the
// registration and sets the destroying flag, after which Instance() answers null for the
// rest of the run. A subclass that overrides one of these hooks without calling this one
// replaces the kit's step, as its own manager demands.
//
// World::Reset (a fresh world in tests) clears the destroying flag, as a new run would.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/Logs.h"
#include "game/core/SingletonName.h"

template <class T>
class ASingletonMono : public nb::Behaviour {
public:
    // True while the registered instance exists.
    static bool Initialized() { return static_cast<bool>(instance_); }

    virtual bool KeepAlive() const { return false; }
    virtual void OnAwake() = 0;
    virtual void Preload() {}

    // Destroys this component's object at the end of the frame.
    void Dispose() { nb::Destroy(gameObject()); }

    void Awake() override {
        InstallResetHook();
        if (!instance_) {
            instance_ = static_cast<T*>(this);
        } else if (instance_.id() != GetInstanceID()) {
            Logs::Log("[SingletonMono][" + SingletonName<T>() + "] Initialized multiple times",
                      Logs::Settings::CoreLogEnable, Logs::Color::Red);
            nb::DestroyImmediate(gameObject());
            return;
        }
        if (KeepAlive()) nb::DontDestroyOnLoad(gameObject());
        Logs::Log("[SingletonMono][" + SingletonName<T>() +
                      "] Initialized. KeepAlive=" + (KeepAlive() ? "True" : "False"),
                  Logs::Settings::CoreLogEnable, Logs::Color::Green);
        OnAwake();
    }

    void OnDestroy() override {
        if (instance_.id() == GetInstanceID()) {
            instance_ = nullptr;
            destroying_ = true;
        }
        Logs::Log("[SingletonMono][" + SingletonName<T>() + "] Destroyed.", Logs::Settings::CoreLogEnable,
                  Logs::Color::Green);
    }

    void OnApplicationQuit() override { destroying_ = true; }

protected:
    static void InstallResetHook() {
        if (hookInstalled_) return;
        hookInstalled_ = true;
        nb::World::Get().AddResetHook([] {
            instance_ = nullptr;
            destroying_ = false;
        });
    }

    static inline nb::Ref<T> instance_;
    static inline bool destroying_ = false;

private:
    static inline bool hookInstalled_ = false;
};
