// Every live instance of one component type, for the few types the engine looks up every
// frame (cameras, canvases, particle systems). Asking here costs the number of instances of
// the type instead of a visit to every object and component of the scene.
//
// The type adds itself in its constructor and removes itself in its destructor. Main thread
// only, like the rest of the scene.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/scene/GameObject.h"

namespace nb {

template <class T>
class InstanceRegistry {
public:
    static void Add(T* c) { storage().push_back(c); }
    static void Remove(T* c) {
        auto& v = storage();
        v.erase(std::remove(v.begin(), v.end(), c), v.end());
    }

    // Instances on live, active objects, in the order of the scene-wide finds (the object's
    // creation, then the component's place on it). Fills `out` (cleared first).
    static void Active(std::vector<T*>& out) {
        out.clear();
        for (T* c : all())
            if (Usable(c)) out.push_back(c);
        if (out.size() > 1)
            std::sort(out.begin(), out.end(),
                      [](const T* a, const T* b) { return OrderKey(a) < OrderKey(b); });
    }
    static std::vector<T*> Active() {
        std::vector<T*> out;
        Active(out);
        return out;
    }

    static bool Usable(const T* c) {
        const GameObject* go = c->gameObject();
        return go && go->alive() && go->activeInHierarchy();
    }
    static std::pair<uint64_t, size_t> OrderKey(const T* c) {
        const GameObject* go = c->gameObject();
        const auto& comps = go->components();
        size_t slot = 0;
        while (slot < comps.size() && comps[slot].get() != c) ++slot;
        return {go->sequence(), slot};
    }

    // Every instance, usable or not, in no particular order.
    static const std::vector<T*>& all() { return storage(); }

private:
    static std::vector<T*>& storage() {
        static std::vector<T*> v;
        return v;
    }
};

}  // namespace nb
