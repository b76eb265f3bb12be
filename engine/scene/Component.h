// Components hang off a GameObject. Behaviours add an enabled flag and the
// lifecycle hooks the engine calls.
//
// Lifecycle, in the order the engine calls it:
//   Awake        once, when the object first becomes active (at instantiate, if active)
//   OnEnable     every time the behaviour becomes active and enabled
//   Start        once, before the behaviour's first Update (objects created during a
//                frame start on the next frame)
//   FixedUpdate  every physics step (0.02 s of game time), before the physics world steps
//   OnTrigger*   after each physics step: Enter, Stay (every step while touching), Exit
//   Update       every frame
//   (routines waiting for the next frame or for seconds resume here, then tweens update)
//   LateUpdate   every frame, after all Updates
//   (render; routines waiting for the end of the frame; deferred destroys)
//   OnDisable    when it stops being active and enabled
//   OnDestroy    once, when the object is destroyed (only if it had woken)
//   OnApplicationPause(bool) / OnApplicationQuit  reach every live behaviour
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/scene/Object.h"

namespace nb {

class GameObject;
class Transform;
class FieldVisitor;
class Collider;
class Routine;
struct RoutineHandle;

class Behaviour;

class Component : public Object {
public:
    ~Component() override;
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // The type name under which the component registry creates this component.
    virtual const char* TypeName() const = 0;
    // Lists the serialised fields; the same list loads prefabs, clones and feeds the inspector.
    virtual void Fields(FieldVisitor&) {}
    // Whether this is a Behaviour (set by its constructor): the engine's most frequent cast.
    bool isBehaviour() const { return isBehaviour_; }

protected:
    Component() = default;
    bool isBehaviour_ = false;

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
};

// dynamic_cast<T*>(c) with its answer kept per dynamic type: the runtime's own cast walks
// the class graph comparing type names, and component lookups run it for every component of
// every object they visit. A complete object of one type has one layout, so the adjustment
// from its Component part to its T part (or the cast failing) is the same for every object of
// that type. The table is direct-mapped per thread; a clash only costs a fresh cast.
template <class T>
T* ComponentCast(Component* c) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_base_of_v<U, Component>) {
        return c;
    } else if constexpr (std::is_same_v<U, Behaviour>) {
        return c && c->isBehaviour() ? static_cast<U*>(c) : nullptr;
    } else {
        if (!c) return nullptr;
        struct Slot {
            const std::type_info* type;
            std::ptrdiff_t offset;  // kFails when the cast fails
        };
        constexpr std::ptrdiff_t kFails = PTRDIFF_MIN;
        constexpr size_t kSlots = 64;
        thread_local Slot slots[kSlots] = {};
        const std::type_info* type = &typeid(*c);
        Slot& s = slots[(reinterpret_cast<uintptr_t>(type) >> 4) % kSlots];
        if (s.type != type) {
            U* p = dynamic_cast<U*>(c);
            s.type = type;
            s.offset = p ? reinterpret_cast<char*>(p) - reinterpret_cast<char*>(c) : kFails;
        }
        if (s.offset == kFails) return nullptr;
        return reinterpret_cast<U*>(reinterpret_cast<char*>(c) + s.offset);
    }
}

class Behaviour : public Component {
public:
    ~Behaviour() override;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    // Active in hierarchy and enabled.
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The per-frame and per-step hooks below do nothing here but note that this type does not
    // override them, so the loop stops calling them (most behaviours have no Update at all).
    // An override therefore never calls these base versions.
    virtual void FixedUpdate() { idle_ |= kIdleFixedUpdate; }
    virtual void Update() { idle_ |= kIdleUpdate; }
    virtual void LateUpdate() { idle_ |= kIdleLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider* /*other*/) { idle_ |= kIdleTriggerEnter; }
    virtual void OnTriggerStay(Collider* /*other*/) { idle_ |= kIdleTriggerStay; }
    virtual void OnTriggerExit(Collider* /*other*/) { idle_ |= kIdleTriggerExit; }

    // Runs the routine at once up to its first wait; it then resumes from the frame loop.
    // Routines stop when this behaviour's object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // A call by name after `delay` seconds of game time; cancelled by CancelInvoke or by destruction.
    void Invoke(const std::string& method, float delay, std::function<void()> fn);
    void CancelInvoke(const std::string& method);
    void CancelInvoke();
    bool IsInvoking(const std::string& method) const;

    bool started() const { return started_; }
    bool awoken() const { return awoken_; }

    // Bits of idle(): hooks this behaviour's type is known not to override.
    enum : uint8_t {
        kIdleFixedUpdate = 1,
        kIdleUpdate = 2,
        kIdleLateUpdate = 4,
        kIdleTriggerEnter = 8,
        kIdleTriggerStay = 16,
        kIdleTriggerExit = 32,
    };
    uint8_t idle() const { return idle_; }

protected:
    Behaviour() { isBehaviour_ = true; }

private:
    friend class World;
    friend class GameObject;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    uint8_t idle_ = 0;
    // This behaviour's index in each of the world's behaviour lists (World::BehaviourList),
    // kNoSlot when it is not in that list; lets a destruction clear its entries without a search.
    static constexpr uint32_t kNoSlot = UINT32_MAX;
    uint32_t slot_[5] = {kNoSlot, kNoSlot, kNoSlot, kNoSlot, kNoSlot};
    // Registration order with the world: places a behaviour in the frame-hook lists at Start.
    uint64_t listOrder_ = 0;
    // Entries of this behaviour in the world's activation walks in progress (World::walked_).
    uint32_t walks_ = 0;
};

// Component types by name; prefabs create their components through it. Registration is
// explicit: each engine module has one list (e.g. engine/ui/UiComponents.cpp) and the game
// has game/GameComponents.cpp, a line per component, called once at start-up. A type left
// out of its list makes every prefab that names it fail to load (`validate` reports it).
class ComponentRegistry {
public:
    using Factory = std::function<Component*()>;
    // Adding the same type twice is harmless; a second type under a name already taken
    // throws std::logic_error (prefabs could not tell the two apart).
    template <class T>
    static bool Add() {
        return Register(T::kTypeName, std::type_index(typeid(T)), [] { return new T(); });
    }
    static bool Register(const std::string& name, std::type_index type, Factory f);
    static Component* Create(const std::string& name);
    static bool Has(const std::string& name);
    static std::vector<std::string> Names();
};

}  // namespace nb

// Inside a component class body: declares its registry name.
#define NB_COMPONENT(T)                          \
public:                                          \
    static constexpr const char* kTypeName = #T; \
    const char* TypeName() const override {      \
        return kTypeName;                        \
    }

// Registration by static initialiser is gone: a component type gets a line in its module's
// registration list instead (engine/*/…Components.cpp, game/GameComponents.cpp).
#define NB_REGISTER_COMPONENT(T) \
    static_assert(sizeof(T) == 0, "list " #T " in its module's registration list (game/GameComponents.cpp)")
