// The plain (not scene-bound) singleton: created with T's default constructor on the first
// call to Instance() and kept until Dispose().
//
// Initialize() runs right after construction and before the instance is stored (a C++ base
// constructor cannot reach the derived override). A disposed instance is kept alive, unused,
// until the process ends, so a caller still holding it never touches freed memory.
#pragma once

#include <memory>
#include <vector>

#include "game/core/Logs.h"
#include "game/core/SingletonName.h"

template <class T>
class Singleton {
public:
    static T* Instance() {
        if (!owned_ && !destroying) {
            auto created = std::make_unique<T>();
            created->Initialize();
            Logs::Log("[Singleton][" + SingletonName<T>() + "] Initialized", Logs::Settings::CoreLogEnable,
                      Logs::Color::Green);
            owned_ = std::move(created);
        }
        return owned_.get();
    }

    // Clears the stored instance (only when this is it); the next Instance() makes a new one.
    virtual void Dispose() {
        if (owned_.get() != this) return;
        OnDispose();
        retired_.push_back(std::move(owned_));
        Logs::Log("[Singleton][" + SingletonName<T>() + "] Destroyed.", Logs::Settings::CoreLogEnable,
                  Logs::Color::Green);
    }
    virtual void Initialize() {}
    virtual void OnDispose() {}

    virtual ~Singleton() = default;

    // Never set by the kit; a subclass may set it to refuse further instances.
    static inline bool destroying = false;

protected:
    Singleton() = default;

private:
    static inline std::unique_ptr<T> owned_;
    static inline std::vector<std::unique_ptr<T>> retired_;
};
