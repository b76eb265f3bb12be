#include "engine/scene/World.h"

#include <algorithm>
#include <functional>

#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneEvents.h"

namespace nb {

World::World() : routines_(std::make_unique<RoutineScheduler>()) {}
World::~World() = default;

World& World::Get() {
    static World* w = new World();  // never destroyed: objects may outlive static teardown
    return *w;
}

std::string World::Describe(const Object* who, const char* what) {
    std::string s = what ? what : "";
    if (!who) return s;
    if (auto* c = dynamic_cast<const Component*>(who)) {
        s += std::string(" of ") + c->TypeName();
        if (c->gameObject()) s += " on '" + c->gameObject()->name + "'";
    } else {
        s += " of '" + who->name + "'";
    }
    return s;
}

void World::Reset() {
    World& w = Get();
    std::vector<GameObject*> roots;
    for (GameObject* go : w.order_)
        if (go && go->alive_ && !go->transform()->parent()) roots.push_back(go);
    for (GameObject* go : roots) w.DestroyImmediate(go);
    w.routines_->Clear();
    w.invokes_.clear();
    w.destroyQueue_.clear();
    for (auto& list : w.lists_) list.clear();
    std::fill(std::begin(w.listNulls_), std::end(w.listNulls_), 0);
    w.order_.clear();
    w.orderNulls_ = 0;
    w.objectsById_.clear();
    w.pendingScene_.clear();
    w.sceneName_.clear();
    w.quitRequested_ = false;
    w.fixedAccumulator_ = 0;
    w.batchDepth_ = 0;
    w.batchWake_.clear();
    MainThread::Clear();
    for (auto& [id, fn] : w.resetHooks_) Safe(nullptr, "reset hook", fn);
    ++w.systemRemovals_;
    w.systems_.erase(std::remove_if(w.systems_.begin(), w.systems_.end(),
                                    [](const System& s) { return s.life == SystemLife::World; }),
                     w.systems_.end());
    Time::Reset();
}

int World::AddSystem(Phase phase, int order, std::string name, std::function<void()> fn, SystemLife life) {
    int id = nextSystemId_++;
    auto before = [&](const System& s) {
        return s.phase != phase ? s.phase > phase
                                : s.order > order;  // after equal orders: added later, runs later
    };
    systems_.insert(std::find_if(systems_.begin(), systems_.end(), before),
                    System{id, phase, order, life, std::move(name), std::move(fn)});
    return id;
}

bool World::HasSystem(int id) const {
    return std::any_of(systems_.begin(), systems_.end(), [id](const System& s) { return s.id == id; });
}

std::vector<std::string> World::SystemNames(Phase phase) const {
    std::vector<std::string> out;
    for (const System& s : systems_)
        if (s.phase == phase) out.push_back(s.name);
    return out;
}

void World::RemoveSystem(int id) {
    ++systemRemovals_;
    systems_.erase(
        std::remove_if(systems_.begin(), systems_.end(), [&](const System& s) { return s.id == id; }),
        systems_.end());
}

int World::AddResetHook(std::function<void()> fn) {
    int id = nextSystemId_++;
    resetHooks_.emplace_back(id, std::move(fn));
    return id;
}

void World::RunSystems(Phase p) {
    // A system may add or remove systems: run the phase's systems as they stood when it
    // began, skipping any removed on the way.
    std::vector<int> ids;
    for (const System& s : systems_)
        if (s.phase == p) ids.push_back(s.id);
    for (int id : ids) {
        auto it =
            std::find_if(systems_.begin(), systems_.end(), [id](const System& s) { return s.id == id; });
        if (it == systems_.end()) continue;
        const std::string name = it->name;  // the system may remove itself
        auto fn = it->fn;
        try {
            fn();
        } catch (const std::exception& e) {
            Debug::LogException(e, "system " + name);
        } catch (...) {
            Debug::LogUnknownException("system " + name);
        }
    }
}

GameObject* World::CreateObject(const std::string& name) {
    MainThread::Check("World::CreateObject");
    auto go = std::unique_ptr<GameObject>(new GameObject());
    GameObject* raw = go.get();
    raw->name = name;
    raw->sequence_ = nextSequence_++;
    objectsById_[raw->GetInstanceID()] = std::move(go);
    raw->orderSlot_ = order_.size();
    order_.push_back(raw);
    raw->transform_ = raw->AddComponent<Transform>();
    return raw;
}

GameObject* World::FindByInstanceId(uint64_t id) const {
    auto it = objectsById_.find(id);
    return it == objectsById_.end() ? nullptr : it->second.get();
}

void World::BeginBatch() {
    ++batchDepth_;
}

void World::EndBatch() {
    if (batchDepth_ == 0) return;
    if (--batchDepth_ > 0) return;
    // A waking hook may destroy objects of the same batch (a second singleton removing
    // itself): hold handles, not pointers.
    std::vector<std::weak_ptr<ObjectHandle>> wake;
    wake.reserve(batchWake_.size());
    for (Component* c : batchWake_) wake.push_back(c->handle());
    batchWake_.clear();
    for (auto& w : wake)
        if (auto h = w.lock(); h && h->ptr) WakeComponent(static_cast<Component*>(h->ptr));
}

void World::OnComponentAdded(Component* c) {
    auto* b = ComponentCast<Behaviour>(c);
    if (!b) return;
    b->listOrder_ = ++nextListOrder_;
    List(kAllBehaviours, b);
    List(kPendingStart, b);
    ++startWakes_;
    if (batchDepth_ > 0) {
        batchWake_.push_back(c);
        return;
    }
    WakeComponent(c);
}

// Awake once the object is active, then OnEnable if enabled. A hook that destroys its own
// object at once ends the sequence safely: the handle is held across Awake, the only hook
// that runs before another one here (a woken behaviour's OnEnable is its last call).
void World::WakeComponent(Component* c) {
    if (auto* b = ComponentCast<Behaviour>(c)) WakeBehaviour(b);
}

void World::WakeBehaviour(Behaviour* b) {
    if (!b->gameObject() || !b->gameObject()->activeInHierarchy()) return;
    if (!b->awoken_) {
        std::weak_ptr<ObjectHandle> alive = b->handle();
        b->awoken_ = true;
        Safe(b, "Awake", [&] { b->Awake(); });
        if (IsDead(alive)) return;
        if (!b->gameObject()->activeInHierarchy()) return;
    }
    if (b->enabled_ && !b->enabledCalled_) {
        b->enabledCalled_ = true;
        Safe(b, "OnEnable", [&] { b->OnEnable(); });
    }
}

namespace {
// Visits an object and the descendants whose own active flags are set (the part of the
// tree whose activity follows `go`'s). Runs no game code, so the hierarchy holds still.
template <class F>
void VisitActiveSubtree(GameObject* go, F& visit) {
    visit(go);
    for (Transform* t : go->transform()->children())
        if (t->gameObject()->activeSelf()) VisitActiveSubtree(t->gameObject(), visit);
}
}  // namespace

void World::ForgetWalked(Behaviour* b) {
    std::replace(walked_.begin(), walked_.end(), b, static_cast<Behaviour*>(nullptr));
    b->walks_ = 0;
}

void World::OnActiveChanged(GameObject* go, bool nowActive) {
    // The subtree's behaviours as they stand before any hook runs; hooks may destroy some of
    // them (nulled in walked_ as they go) or add others (those wake through OnComponentAdded).
    // The slice of walked_ is addressed by index: a nested walk grows the vector above it.
    const size_t begin = walked_.size();
    auto gather = [this](GameObject* g) {
        for (auto& c : g->components())
            if (auto* b = ComponentCast<Behaviour>(c.get())) {
                walked_.push_back(b);
                ++b->walks_;
            }
    };
    VisitActiveSubtree(go, gather);
    const size_t end = walked_.size();
    for (size_t i = begin; i < end; ++i) {
        Behaviour* b = walked_[i];
        if (!b) continue;
        if (nowActive) {
            // Per object in order, each behaviour's Awake then OnEnable.
            if (batchDepth_ > 0)
                batchWake_.push_back(b);
            else
                WakeBehaviour(b);
            continue;
        }
        routines_->StopAll(b);
        if (b->enabledCalled_) {
            b->enabledCalled_ = false;
            Safe(b, "OnDisable", [&] { b->OnDisable(); });
        }
    }
    for (size_t i = begin; i < end; ++i)
        if (Behaviour* b = walked_[i]) --b->walks_;
    walked_.resize(begin);
}

void World::OnEnabledChanged(Behaviour* b, bool nowEnabled) {
    if (nowEnabled) ++startWakes_;
    if (!b->gameObject() || !b->gameObject()->activeInHierarchy()) return;
    if (batchDepth_ > 0 && !b->awoken_) return;  // the batch wakes it with its final flag
    if (nowEnabled) {
        WakeComponent(b);
    } else if (b->enabledCalled_) {
        b->enabledCalled_ = false;
        Safe(b, "OnDisable", [&] { b->OnDisable(); });
    }
}

void World::Destroy(Object* obj, float delay) {
    MainThread::Check("World::Destroy");
    if (!obj) return;
    obj->destroyRequested_ = true;
    destroyQueue_.push_back({obj->handle(), Time::time + std::max(0.0f, delay)});
    if (!inFrame_ && delay <= 0.0f) FlushDestroys();
}

void World::DestroyImmediate(Object* obj) {
    MainThread::Check("World::DestroyImmediate");
    if (!obj) return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        if (!go->alive_) return;
        DestroyTree(go);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (dynamic_cast<Transform*>(c)) {
            Debug::LogError("Destroying the Transform component is not allowed; destroy its game object.");
            return;
        }
        DestroyComponentNow(c);
    }
}

void World::DestroyComponentNow(Component* c) {
    GameObject* go = c->gameObject();
    if (auto* b = ComponentCast<Behaviour>(c)) {
        routines_->StopAll(b);
        CancelInvoke(b, nullptr);
        if (b->enabledCalled_) {
            b->enabledCalled_ = false;
            Safe(b, "OnDisable", [&] { b->OnDisable(); });
        }
        if (b->awoken_) Safe(b, "OnDestroy", [&] { b->OnDestroy(); });
        UnlistAll(b);
    }
    batchWake_.erase(std::remove(batchWake_.begin(), batchWake_.end(), c), batchWake_.end());
    auto& comps = go->components_;
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == c) {
            comps.erase(it);  // deletes c; its handle now reads null
            break;
        }
}

void World::DestroyTree(GameObject* root) {
    // Collect the whole subtree first; hooks below may change the hierarchy.
    std::vector<GameObject*> tree;
    std::function<void(GameObject*)> collect = [&](GameObject* g) {
        tree.push_back(g);
        for (Transform* t : g->transform()->children()) collect(t->gameObject());
    };
    collect(root);
    std::vector<std::weak_ptr<ObjectHandle>> handles;
    for (GameObject* g : tree) handles.push_back(g->handle());

    bool wasActive = root->activeInHierarchy();
    for (GameObject* g : tree) g->destroyRequested_ = true;
    if (wasActive) {
        for (GameObject* g : tree)
            for (auto& c : g->components())
                if (auto* b = ComponentCast<Behaviour>(c.get())) {
                    routines_->StopAll(b);
                    if (b->enabledCalled_) {
                        b->enabledCalled_ = false;
                        Safe(b, "OnDisable", [&] { b->OnDisable(); });
                    }
                }
    }
    for (size_t i = 0; i < tree.size(); ++i) {
        if (IsDead(handles[i])) continue;
        GameObject* g = tree[i];
        g->alive_ = false;
        GameObject::HierarchyChanged();
        for (size_t k = 0; k < g->components().size(); ++k)
            if (auto* b = ComponentCast<Behaviour>(g->components()[k].get())) {
                routines_->StopAll(b);
                CancelInvoke(b, nullptr);
                if (b->awoken_) Safe(b, "OnDestroy", [&] { b->OnDestroy(); });
            }
    }
    if (Transform* p = root->transform()->parent()) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), root->transform()), sib.end());
        root->transform()->parent_ = nullptr;
        GameObject::HierarchyChanged();
    }
    // Delete children before parents.
    for (size_t i = tree.size(); i-- > 0;) {
        if (IsDead(handles[i])) continue;
        GameObject* g = tree[i];
        for (auto& c : g->components())
            if (auto* b = ComponentCast<Behaviour>(c.get())) UnlistAll(b);
        if (!batchWake_.empty())
            for (auto& c : g->components())
                batchWake_.erase(std::remove(batchWake_.begin(), batchWake_.end(), c.get()),
                                 batchWake_.end());
        if (g->orderSlot_ < order_.size() && order_[g->orderSlot_] == g) {
            order_[g->orderSlot_] = nullptr;
            ++orderNulls_;
        }
        g->transform()->children_.clear();
        g->transform()->parent_ = nullptr;
        GameObject::HierarchyChanged();
        // Components go in reverse order of addition; the Transform goes last.
        while (!g->components_.empty()) g->components_.pop_back();
        objectsById_.erase(g->GetInstanceID());
    }
}

void World::FlushDestroys() {
    if (destroyQueue_.empty()) return;
    std::vector<PendingDestroy> due, later;
    for (auto& d : destroyQueue_) (d.at <= Time::time + Time::kEpsilon ? due : later).push_back(d);
    destroyQueue_ = std::move(later);
    for (auto& d : due)
        if (auto h = d.handle.lock(); h && h->ptr) DestroyImmediate(h->ptr);
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    Transform* r = go->transform()->root();
    r->gameObject()->persistent_ = true;
}

void World::LoadScene(const std::string& name) {
    MainThread::Check("World::LoadScene");
    if (inFrame_)
        pendingScene_ = name;
    else
        LoadSceneNow(name);
}

bool World::LoadSceneNow(const std::string& name) {
    MainThread::Check("World::LoadSceneNow");
    std::vector<GameObject*> roots;
    for (GameObject* go : order_)
        if (go && go->alive_ && !go->transform()->parent() && !go->persistent_) roots.push_back(go);
    for (GameObject* go : roots) DestroyImmediate(go);
    std::string previous = std::move(sceneName_);
    sceneName_ = name;
    if (!sceneLoader_) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded: no scene loader is installed.");
        return false;
    }
    bool ok = false;
    Safe(nullptr, "scene load", [&] { ok = sceneLoader_(name); });
    SceneEvents::NotifyActiveSceneChanged(previous, name);
    return ok;
}

void World::SendApplicationPause(bool paused) {
    ForEachBehaviour(
        [&](Behaviour* b) { Safe(b, "OnApplicationPause", [&] { b->OnApplicationPause(paused); }); });
}

void World::SendApplicationQuit() {
    ForEachBehaviour([&](Behaviour* b) { Safe(b, "OnApplicationQuit", [&] { b->OnApplicationQuit(); }); });
}

template <class F>
void World::ForEachBehaviour(F&& f) {
    const std::vector<Behaviour*>& all = lists_[kAllBehaviours];
    size_t n = all.size();
    for (size_t i = 0; i < n && i < all.size(); ++i) {
        Behaviour* b = all[i];
        if (b) f(b);
    }
}

void World::List(BehaviourList l, Behaviour* b) {
    static_assert(sizeof(Behaviour::slot_) / sizeof(Behaviour::slot_[0]) == kLists);
    b->slot_[l] = static_cast<uint32_t>(lists_[l].size());
    lists_[l].push_back(b);
}

// Most behaviours in a scene never start (pooled objects, hidden screens): hook lists hold only
// started ones, so a hook loop does not visit them each frame. The list stays in registration
// order; a new one usually belongs at the end, and entries after it move up by one.
void World::ListStarted(BehaviourList l, Behaviour* b) {
    std::vector<Behaviour*>& list = lists_[l];
    size_t at = list.size();
    while (at > 0 && (!list[at - 1] || list[at - 1]->listOrder_ > b->listOrder_)) --at;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), b);
    for (size_t i = at; i < list.size(); ++i)
        if (list[i]) list[i]->slot_[l] = static_cast<uint32_t>(i);
}

void World::Unlist(BehaviourList l, Behaviour* b) {
    uint32_t& slot = b->slot_[l];
    if (slot == Behaviour::kNoSlot) return;
    lists_[l][slot] = nullptr;
    slot = Behaviour::kNoSlot;
    ++listNulls_[l];
}

void World::UnlistAll(Behaviour* b) {
    for (int l = 0; l < kLists; ++l) Unlist(static_cast<BehaviourList>(l), b);
}

// Calls a frame hook on the listed behaviours that have started and are active and enabled,
// in registration order. Behaviours listed while it runs wait for the next pass.
template <World::BehaviourList L, uint8_t IdleBit, class F>
void World::RunHook(F&& call) {
    std::vector<Behaviour*>& list = lists_[L];
    const size_t n = list.size();
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        Behaviour* b = list[i];
        if (!b) continue;
        if (b->idle_ & IdleBit) {
            Unlist(L, b);  // its type does not override the hook
            continue;
        }
        if (b->started_ && b->isActiveAndEnabled()) call(b);
    }
}

void World::CompactList(BehaviourList l) {
    std::vector<Behaviour*>& list = lists_[l];
    size_t kept = 0;
    for (Behaviour* b : list)
        if (b) {
            b->slot_[l] = static_cast<uint32_t>(kept);
            list[kept++] = b;
        }
    list.resize(kept);
    listNulls_[l] = 0;
}

void World::AddInvoke(Behaviour* owner, const std::string& method, float delay, std::function<void()> fn) {
    invokes_.push_back({owner->handle(), owner, method, Time::time + std::max(0.0f, delay), std::move(fn)});
}

void World::CancelInvoke(Behaviour* owner, const std::string* method) {
    for (auto& e : invokes_)
        if (e.behaviour == owner && (!method || e.method == *method)) e.fn = nullptr;
}

bool World::IsInvoking(const Behaviour* owner, const std::string& method) const {
    for (auto& e : invokes_)
        if (e.behaviour == owner && e.method == method && e.fn && !IsDead(e.owner)) return true;
    return false;
}

void World::Compact() {
    for (int l = 0; l < kLists; ++l)
        if (listNulls_[l] > 0) CompactList(static_cast<BehaviourList>(l));
    if (orderNulls_ > 0) {
        size_t kept = 0;
        for (GameObject* go : order_)
            if (go) {
                go->orderSlot_ = kept;
                order_[kept++] = go;
            }
        order_.resize(kept);
        orderNulls_ = 0;
    }
}

void World::Frame(float unscaledDt) {
    MainThread::Check("World::Frame");
    inFrame_ = true;
    Time::frameCount++;
    Time::unscaledDeltaTime = unscaledDt;
    Time::unscaledTime += unscaledDt;
    Time::realtimeSinceStartup = Time::unscaledTime;
    Time::deltaTime = std::min(unscaledDt, Time::maximumDeltaTime) * Time::timeScale;
    Time::time += Time::deltaTime;

    RunSystems(Phase::Input);

    // Fixed steps: catch the physics clock up with the game clock.
    fixedAccumulator_ += Time::deltaTime;
    float gameDt = Time::deltaTime;
    while (fixedAccumulator_ >= Time::fixedDeltaTime - 1e-6f) {
        fixedAccumulator_ -= Time::fixedDeltaTime;
        Time::fixedTime += Time::fixedDeltaTime;
        Time::inFixedTimeStep = true;
        Time::deltaTime = Time::fixedDeltaTime;
        RunHook<kFixedUpdateList, Behaviour::kIdleFixedUpdate>(
            [](Behaviour* b) { Safe(b, "FixedUpdate", [&] { b->FixedUpdate(); }); });
        RunSystems(Phase::Physics);
        Time::inFixedTimeStep = false;
        Time::deltaTime = gameDt;
    }

    // Start, in creation order, for every behaviour that is active and enabled. Every entry
    // was inactive or disabled when the last pass looked at it; with nothing added, enabled or
    // re-parented or activated since that pass began, the same holds now.
    if (startWakes_ != startScanWakes_ || GameObject::hierarchyEpoch_ != startScanEpoch_) {
        startScanWakes_ = startWakes_;
        startScanEpoch_ = GameObject::hierarchyEpoch_;
        std::vector<Behaviour*>& pending = lists_[kPendingStart];
        size_t n = pending.size();
        for (size_t i = 0; i < n && i < pending.size(); ++i) {
            Behaviour* b = pending[i];
            if (!b || b->started_ || !b->isActiveAndEnabled()) continue;
            b->started_ = true;
            Unlist(kPendingStart, b);
            if (!(b->idle_ & Behaviour::kIdleFixedUpdate)) ListStarted(kFixedUpdateList, b);
            if (!(b->idle_ & Behaviour::kIdleUpdate)) ListStarted(kUpdateList, b);
            if (!(b->idle_ & Behaviour::kIdleLateUpdate)) ListStarted(kLateUpdateList, b);
            Safe(b, "Start", [&] { b->Start(); });
        }
    }

    RunHook<kUpdateList, Behaviour::kIdleUpdate>(
        [](Behaviour* b) { Safe(b, "Update", [&] { b->Update(); }); });

    routines_->Tick(false);
    {
        // Delayed calls due by now; ones added while running wait for the next frame.
        size_t n = invokes_.size();
        for (size_t i = 0; i < n; ++i) {
            if (!invokes_[i].fn || IsDead(invokes_[i].owner) || invokes_[i].at > Time::time + Time::kEpsilon)
                continue;
            auto fn = std::move(invokes_[i].fn);
            invokes_[i].fn = nullptr;
            Behaviour* b = invokes_[i].behaviour;
            Safe(b, "Invoke", fn);
        }
        invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                      [](const InvokeEntry& e) { return !e.fn || IsDead(e.owner); }),
                       invokes_.end());
    }

    RunSystems(Phase::Tween);
    RunHook<kLateUpdateList, Behaviour::kIdleLateUpdate>(
        [](Behaviour* b) { Safe(b, "LateUpdate", [&] { b->LateUpdate(); }); });
    RunSystems(Phase::LateUpdate);
    // Work handed over by worker threads (ad and analytics callbacks) lands before drawing.
    MainThread::RunQueued();
    RunSystems(Phase::Render);
    routines_->Tick(true);

    FlushDestroys();
    Compact();
    inFrame_ = false;
    if (!pendingScene_.empty()) {
        std::string s = std::move(pendingScene_);
        pendingScene_.clear();
        LoadSceneNow(s);
    }
    RunSystems(Phase::EndOfFrame);
    Compact();
}

}  // namespace nb
