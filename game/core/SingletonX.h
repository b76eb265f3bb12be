// A singleton that only finds an instance already in the scene; it never creates one.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/World.h"

template <class T>
class SingletonX : public nb::Behaviour {
public:
    // Null when the scene has no active T.
    static T* Instance() {
        if (!m_Instance) m_Instance = nb::FindObjectOfType<T>();
        return m_Instance.get();
    }

protected:
    static inline nb::Ref<T> m_Instance;
};
