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
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace nb {

class RoutineScheduler;

enum class Phase { Input, Physics, Tween, LateUpdate, Render, EndOfFrame, Count };

class World {
public:
    static World& Get();
    // Destroys everything (persistent objects too), clears systems' scene state and
    // resets the clocks. Tests call it between cases.
    static void Reset();

    // Runs one frame of `unscaledDt` real seconds (the game clock advances by it times timeScale).
    void Frame(float unscaledDt);

    // Systems are engine modules (physics, tweens, renderer) that run at a phase of the frame.
    int AddSystem(Phase phase, std::string name, std::function<void()> fn);
    void RemoveSystem(int id);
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

private:
    World();
    ~World();
    void WakeComponent(Component* c);
    void DestroyTree(GameObject* go);
    void DestroyComponentNow(Component* c);
    void RunSystems(Phase p);
    void FlushDestroys();
    void Compact();
    template <class F>
    void ForEachBehaviour(F&& f);

    std::map<uint64_t, std::unique_ptr<GameObject>> objectsById_;
    std::vector<GameObject*> order_;
    std::vector<Behaviour*> behaviours_;  // registration order; null entries are compacted after a frame
    std::vector<Behaviour*> pendingStart_;
    struct PendingDestroy {
        std::weak_ptr<ObjectHandle> handle;
        float at;
    };
    std::vector<PendingDestroy> destroyQueue_;
    struct System {
        int id;
        Phase phase;
        std::string name;
        std::function<void()> fn;
    };
    std::vector<System> systems_;
    std::vector<std::pair<int, std::function<void()>>> resetHooks_;
    int nextSystemId_ = 1;
    int batchDepth_ = 0;
    std::vector<Component*> batchWake_;
    std::string sceneName_;
    std::string pendingScene_;
    SceneLoader sceneLoader_;
    bool quitRequested_ = false;
    bool inFrame_ = false;
    bool needsCompact_ = false;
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
inline void Destroy(Object* obj, float delay = 0.0f) { World::Get().Destroy(obj, delay); }
inline void DestroyImmediate(Object* obj) { World::Get().DestroyImmediate(obj); }
inline void DontDestroyOnLoad(GameObject* go) { World::Get().DontDestroyOnLoad(go); }
template <class T>
T* FindObjectOfType() { return World::Get().FindObjectOfType<T>(); }
template <class T>
std::vector<T*> FindObjectsOfType() { return World::Get().FindObjectsOfType<T>(); }

}  // namespace nb
