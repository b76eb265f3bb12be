// The engine runtime: owns every game object, runs the frame loop in a fixed
// order and contains every exception thrown by game code.
//
// One frame:
//   1. input poll (Phase::Input systems)
//   2. fixed steps while the accumulator allows: FixedUpdate, then Phase::Physics systems
//      (physics step and trigger callbacks)
//   3. Start of behaviours that have not started
//   4. Update
//   5. routines waiting for the next frame or for seconds; delayed calls (Invoke)
//   6. Phase::Tween systems
//   7. LateUpdate, then Phase::LateUpdate systems, then the actions queued for the main thread
//      (MainThread::Enqueue)
//   8. Phase::Render systems
//   9. routines waiting for the end of the frame
//  10. deferred destroys, a requested scene load, then Phase::EndOfFrame systems
//
// Inside a phase, systems run in their declared order (SystemOrder), never in the order in
// which modules happened to be first used.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace nb {

class RoutineScheduler;

enum class Phase { Input, Physics, Tween, LateUpdate, Render, EndOfFrame, Count };

// The place of each engine system inside its phase: lower runs first; equal numbers run
// in the order they were added. Game systems use kGame and up, after the engine's own.
namespace SystemOrder {
// Phase::Input
inline constexpr int kServiceClock = 100;   // worker services see this frame's time before anyone asks them
inline constexpr int kAdPlaceholder = 200;  // a full-screen ad takes the pointer before the screens do
inline constexpr int kUiEvents = 300;
inline constexpr int kAudio = 400;
inline constexpr int kToast = 500;
// Phase::Physics
inline constexpr int kPhysics = 100;
// Phase::Tween
inline constexpr int kTweens = 100;
inline constexpr int kNavigation = 200;  // agents steer from positions that this frame's tweens have set
// Phase::Render
inline constexpr int kRender = 100;
inline constexpr int kDebugUi = 200;  // builds the debug UI frame when no draw pass has built it
inline constexpr int kGame = 1000;
}  // namespace SystemOrder

// How long a system stays. World: until World::Reset, which removes it (modules that serve
// the world's objects add theirs again on next use). Service: until its owner removes it;
// for platform services with an explicit Init/Install and Shutdown/Uninstall (renderer, UI
// input, audio mixer), which outlive any one world.
enum class SystemLife { World, Service };

class World {
public:
    static World& Get();
    // Destroys everything (persistent objects too), runs the reset hooks (modules drop their
    // state), removes every SystemLife::World system and resets the clocks. Tests call it
    // between cases, so nothing a case added runs in the next one.
    static void Reset();

    // Runs one frame of `unscaledDt` real seconds (the game clock advances by it times timeScale).
    void Frame(float unscaledDt);

    // Systems are engine modules (physics, tweens, renderer) that run at a phase of the frame,
    // at the place `order` (SystemOrder) inside it. Ids are never reused.
    int AddSystem(Phase phase, int order, std::string name, std::function<void()> fn,
                  SystemLife life = SystemLife::World);
    void RemoveSystem(int id);
    bool HasSystem(int id) const;
    // A module's hold on its system: its id, and the count of system removals at which it was
    // last found (ids are never reused, so a system found once stays until a removal).
    struct SystemSlot {
        int id = 0;
        uint64_t foundAt = ~0ull;
    };
    // Adds the system unless `slot` still names one (a module calls it on every use, and so gets
    // its system back after a Reset). While nothing was removed since the slot's system was last
    // found, it neither searches nor makes a function.
    template <class F>
    void EnsureSystem(SystemSlot& slot, Phase phase, int order, const char* name, F&& fn) {
        if (slot.id != 0 && slot.foundAt == systemRemovals_) return;
        if (slot.id == 0 || !HasSystem(slot.id))
            slot.id = AddSystem(phase, order, name, std::function<void()>(std::forward<F>(fn)));
        slot.foundAt = systemRemovals_;
    }
    // Names of a phase's systems in the order they run.
    std::vector<std::string> SystemNames(Phase phase) const;
    // Called by Reset(), so modules can drop their own state (bodies, tweens, ...).
    int AddResetHook(std::function<void()> fn);

    // ---- objects ----
    GameObject* CreateObject(const std::string& name);
    void Destroy(Object* obj, float delay = 0.0f);
    void DestroyImmediate(Object* obj);
    void DontDestroyOnLoad(GameObject* go);
    const std::vector<GameObject*>& objects() const { return order_; }  // creation order, may hold nulls
    size_t liveObjectCount() const { return objectsById_.size(); }
    GameObject* FindByInstanceId(uint64_t id) const;

    // While a batch is open, Awake/OnEnable of new components wait for EndBatch
    // (prefab instantiation loads every field before any object wakes).
    void BeginBatch();
    void EndBatch();

    // ---- scenes ----
    const std::string& sceneName() const { return sceneName_; }
    void SetSceneName(const std::string& n) { sceneName_ = n; }
    // Loads at the end of the current frame (or at once when no frame is running).
    void LoadScene(const std::string& name);
    bool LoadSceneNow(const std::string& name);
    using SceneLoader = std::function<bool(const std::string& name)>;
    void SetSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }

    // ---- application events ----
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    RoutineScheduler& routines() { return *routines_; }

    // Calls into game code go through here: an exception ends that call only, is logged, and
    // the loop goes on.
    template <class F>
    static void Safe(const Object* who, const char* what, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            Debug::LogException(e, Describe(who, what));
        } catch (...) {
            Debug::LogUnknownException(Describe(who, what));
        }
    }
    static std::string Describe(const Object* who, const char* what);

    bool inFrame() const { return inFrame_; }

    // Delayed calls by name (Behaviour::Invoke).
    void AddInvoke(Behaviour* owner, const std::string& method, float delay, std::function<void()> fn);
    void CancelInvoke(Behaviour* owner, const std::string* method);
    bool IsInvoking(const Behaviour* owner, const std::string& method) const;

    template <class T>
    T* FindObjectOfType() const {
        for (GameObject* go : order_)
            if (go && go->alive_ && go->activeInHierarchy())
                if (T* c = go->GetComponent<T>()) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (GameObject* go : order_)
            if (go && go->alive_ && go->activeInHierarchy())
                for (T* c : go->GetComponents<T>()) out.push_back(c);
        return out;
    }

    // Engine-internal hooks used by GameObject and Behaviour.
    void OnComponentAdded(Component* c);
    void OnActiveChanged(GameObject* go, bool nowActive);
    void OnEnabledChanged(Behaviour* b, bool nowEnabled);
    // A behaviour in an activation walk is being destroyed: its entries there go null.
    void ForgetWalked(Behaviour* b);

private:
    World();
    ~World();
    void WakeComponent(Component* c);
    void WakeBehaviour(Behaviour* b);
    void DestroyTree(GameObject* go);
    void DestroyComponentNow(Component* c);
    void RunSystems(Phase p);
    void FlushDestroys();
    void Compact();
    template <class F>
    void ForEachBehaviour(F&& f);

    // Behaviours in registration order: every one; those waiting for Start; and, per frame
    // hook, those that have started and whose type may override it (a behaviour joins a hook's
    // list, in its registration place, when it starts, and leaves it once the base version has
    // run and marked it idle). Entries are nulled, never moved, while a hook loop runs, so a loop
    // over a list's first n entries sees what it saw when it began; the nulls are compacted
    // after the frame.
    enum BehaviourList {
        kAllBehaviours,
        kPendingStart,
        kFixedUpdateList,
        kUpdateList,
        kLateUpdateList,
        kLists
    };
    void List(BehaviourList l, Behaviour* b);
    void ListStarted(BehaviourList l, Behaviour* b);
    void Unlist(BehaviourList l, Behaviour* b);
    void UnlistAll(Behaviour* b);
    template <BehaviourList L, uint8_t IdleBit, class F>
    void RunHook(F&& call);
    void CompactList(BehaviourList l);

    std::map<uint64_t, std::unique_ptr<GameObject>> objectsById_;
    std::vector<GameObject*> order_;
    size_t orderNulls_ = 0;
    std::vector<Behaviour*> lists_[kLists];
    size_t listNulls_[kLists] = {};
    uint64_t nextListOrder_ = 0;
    // The Start pass finds nothing new unless, since it last began, a behaviour was added or
    // enabled or some object's activeInHierarchy may have changed (GameObject's epoch).
    uint64_t startWakes_ = 0;
    uint64_t startScanWakes_ = ~uint64_t{0};
    uint64_t startScanEpoch_ = 0;
    struct PendingDestroy {
        std::weak_ptr<ObjectHandle> handle;
        float at;
    };
    std::vector<PendingDestroy> destroyQueue_;
    struct System {
        int id;
        Phase phase;
        int order;
        SystemLife life;
        std::string name;
        std::function<void()> fn;
    };
    std::vector<System> systems_;  // sorted by phase, then order, then id
    std::vector<std::pair<int, std::function<void()>>> resetHooks_;
    int nextSystemId_ = 1;
    uint64_t systemRemovals_ = 0;  // bumped by every removal of systems
    int batchDepth_ = 0;
    std::vector<Component*> batchWake_;
    // Behaviours gathered by the activation walks in progress, the innermost walk's last.
    std::vector<Behaviour*> walked_;
    std::string sceneName_;
    std::string pendingScene_;
    SceneLoader sceneLoader_;
    bool quitRequested_ = false;
    bool inFrame_ = false;
    float fixedAccumulator_ = 0;
    uint64_t nextSequence_ = 1;
    std::unique_ptr<RoutineScheduler> routines_;
    struct InvokeEntry {
        std::weak_ptr<ObjectHandle> owner;
        Behaviour* behaviour;
        std::string method;
        float at;
        std::function<void()> fn;
    };
    std::vector<InvokeEntry> invokes_;
};

// Free functions in the spirit of an engine's scripting API.
inline void Destroy(Object* obj, float delay = 0.0f) {
    World::Get().Destroy(obj, delay);
}
inline void DestroyImmediate(Object* obj) {
    World::Get().DestroyImmediate(obj);
}
inline void DontDestroyOnLoad(GameObject* go) {
    World::Get().DontDestroyOnLoad(go);
}
template <class T>
T* FindObjectOfType() {
    return World::Get().FindObjectOfType<T>();
}
template <class T>
std::vector<T*> FindObjectsOfType() {
    return World::Get().FindObjectsOfType<T>();
}

}  // namespace nb
