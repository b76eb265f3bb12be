/*
 * Pins down the order in which the world calls behaviour hooks, from creation through frames to
 * destruction, and what objects, references, finds, scene loads and transforms look like around
 * those calls. Small behaviours append to the shared `gLog`, and tests compare it with an exact
 * list after running frames or changing the scene. Because the comparison is exact, a test clears
 * the log once its setup is done whenever the setup has logged hooks of its own.
 */
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/GameObject.h"
#include "tests/engine/SceneTestUtil.h"

using namespace nb;

namespace {
std::vector<std::string> gLog;

class Recorder : public Behaviour {
    NB_COMPONENT(Recorder)
public:
    // Named after the object so the log reads in creation order.
    std::string id() const { return gameObject()->name; }
    void Awake() override { gLog.push_back(id() + ".Awake"); }
    void OnEnable() override { gLog.push_back(id() + ".OnEnable"); }
    void Start() override { gLog.push_back(id() + ".Start"); }
    void Update() override { gLog.push_back(id() + ".Update"); }
    void LateUpdate() override { gLog.push_back(id() + ".LateUpdate"); }
    void FixedUpdate() override { gLog.push_back(id() + ".FixedUpdate"); }
    void OnDisable() override { gLog.push_back(id() + ".OnDisable"); }
    // Reads the name as the other hooks do, so the owning object must still be usable while
    // OnDestroy runs.
    void OnDestroy() override { gLog.push_back(id() + ".OnDestroy"); }
};
[[maybe_unused]] const bool kRecorderRegistered = nb::ComponentRegistry::Add<Recorder>();

// Creates a new object from its Update on the first frame, and destroys another.
class Spawner : public Behaviour {
    NB_COMPONENT(Spawner)
public:
    // A Ref turns null when its object is destroyed, so the check in Update holds even if the
    // victim went earlier.
    Ref<GameObject> victim;
    bool spawned = false;
    void Update() override {
        if (spawned) return;
        // Set before the work, so later frames return at once and add nothing to the log.
        spawned = true;
        auto* go = GameObject::Create("new");
        go->AddComponent<Recorder>();
        // Destroy waits for the end of the frame, so the victim still gets its LateUpdate.
        if (victim) Destroy(victim.get());
        // Logged last on purpose: "new.Awake" and "new.OnEnable" come before it, which shows that
        // AddComponent runs them before it returns.
        gLog.push_back("spawner.Update");
    }
};
[[maybe_unused]] const bool kSpawnerRegistered = nb::ComponentRegistry::Add<Spawner>();

class Thrower : public Behaviour {
    NB_COMPONENT(Thrower)
public:
    void Update() override { throw std::runtime_error("boom"); }
};
[[maybe_unused]] const bool kThrowerRegistered = nb::ComponentRegistry::Add<Thrower>();

class Counter : public Behaviour {
    NB_COMPONENT(Counter)
public:
    int updates = 0;
    void Update() override { ++updates; }
};
[[maybe_unused]] const bool kCounterRegistered = nb::ComponentRegistry::Add<Counter>();

class LifecycleTest : public nbtest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The log is a global and outlives a test, so entries from an earlier one must go.
        gLog.clear();
    }
};

TEST_F(LifecycleTest, AwakeAndOnEnableAtCreationStartBeforeFirstUpdate) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    gLog.clear();
    Frames(1, 0.02f);
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
    gLog.clear();
    Frames(1, 0.02f);
    // The behaviour has started by now, so the fixed step that falls in this frame reaches it,
    // ahead of Update.
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, FirstFrameHasNoFixedUpdateBeforeStart) {
    // FixedUpdate runs only for started behaviours: a fresh one starts first.
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    gLog.clear();
    Frames(1, 0.02f);
    auto start = std::find(gLog.begin(), gLog.end(), "a.Start");
    auto fixed = std::find(gLog.begin(), gLog.end(), "a.FixedUpdate");
    // Without this, a frame that ran nothing would also pass the check below.
    ASSERT_NE(start, gLog.end());
    // Fixed steps come before Start in the frame; an unstarted behaviour skips them.
    EXPECT_EQ(fixed, gLog.end());
}

TEST_F(LifecycleTest, ObjectsCreatedDuringUpdateStartNextFrameAndDeferredDestroyWaitsForFrameEnd) {
    // Created before the spawner, so its Update has already run when the spawner destroys it.
    auto* victim = GameObject::Create("victim");
    victim->AddComponent<Recorder>();
    auto* s = GameObject::Create("spawner")->AddComponent<Spawner>();
    s->victim = victim;
    Ref<GameObject> victimRef = victim;
    gLog.clear();
    World::Get().Frame(0.01f);  // below one fixed step
    // The victim still updated this frame (it was earlier in order) and is destroyed at the end.
    std::vector<std::string> expected{"victim.Start",     "victim.Update",   "new.Awake",
                                      "new.OnEnable",     "spawner.Update",  "victim.LateUpdate",
                                      "victim.OnDisable", "victim.OnDestroy"};
    EXPECT_EQ(gLog, expected);
    EXPECT_TRUE(victimRef == nullptr);
    gLog.clear();
    World::Get().Frame(0.01f);
    // The spawner still updates but returns early, and the victim is gone, so the new object alone
    // logs.
    EXPECT_EQ(gLog, (std::vector<std::string>{"new.Start", "new.Update", "new.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyImmediateRunsHooksAtOnce) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    Ref<GameObject> ref = go;
    gLog.clear();
    DestroyImmediate(go);
    // No frame has run: both hooks were called before DestroyImmediate returned.
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
    EXPECT_TRUE(ref == nullptr);
}

TEST_F(LifecycleTest, RefBecomesNullAndThrowsMissingReference) {
    auto* go = GameObject::Create("a");
    auto* c = go->AddComponent<Counter>();
    Ref<Counter> ref = c;
    Ref<GameObject> goRef = go;
    EXPECT_TRUE(ref);
    EXPECT_EQ(ref->updates, 0);
    DestroyImmediate(go);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(goRef == nullptr);
    // Reading through a dead Ref throws instead of touching the destroyed component; the Ref
    // below, never assigned, behaves the same.
    EXPECT_THROW((void)ref->updates, MissingReferenceError);
    Ref<Counter> never;
    EXPECT_THROW((void)never->updates, MissingReferenceError);
}

TEST_F(LifecycleTest, OneThrowingUpdateDoesNotStopTheOthers) {
    GameObject::Create("t")->AddComponent<Thrower>();
    auto* c = GameObject::Create("c")->AddComponent<Counter>();
    Frames(3);
    EXPECT_EQ(c->updates, 3);
    // One error per frame: a behaviour that throws stays enabled and is called again on the next
    // frame.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
    EXPECT_NE(errors[0].find("Thrower"), std::string::npos);
}

TEST_F(LifecycleTest, DeactivationDisablesSubtreeAndReactivationEnables) {
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c");
    child->transform()->SetParent(parent->transform());

    child->AddComponent<Recorder>();
    auto* counter = child->AddComponent<Counter>();
    gLog.clear();
    parent->SetActive(false);
    EXPECT_EQ(gLog, (std::vector<std::string>{"c.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    // activeSelf is the child's own flag, which the parent's change leaves alone;
    // activeInHierarchy takes the ancestors into account.
    EXPECT_TRUE(child->activeSelf());
    Frames(2);
    EXPECT_EQ(counter->updates, 0);
    gLog.clear();
    parent->SetActive(true);
    // Awake belongs to creation and does not run again. Start is not in the log either, since no
    // frame has run since the reactivation.
    EXPECT_EQ(gLog, (std::vector<std::string>{"c.OnEnable"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenActivated) {
    auto* go = GameObject::Create("a");
    go->SetActive(false);
    go->AddComponent<Recorder>();
    // On an inactive object even Awake is put off, so adding the component logs nothing.
    EXPECT_TRUE(gLog.empty());
    go->SetActive(true);
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
}

// Destroys its own object in Awake, as a second instance of a singleton does.
class SelfDestroyer : public Behaviour {
    NB_COMPONENT(SelfDestroyer)
public:
    void Awake() override { DestroyImmediate(gameObject()); }
};
[[maybe_unused]] const bool kSelfDestroyerRegistered = nb::ComponentRegistry::Add<SelfDestroyer>();

TEST_F(LifecycleTest, AnObjectDestroyedWhileItsBatchWakesSkipsTheRest) {
    // The batch holds back Awake until EndBatch, so "twin" has both components before waking
    // begins. Without it the first AddComponent would wake SelfDestroyer at once, and the second
    // would be called on a destroyed object.
    World::Get().BeginBatch();
    auto* go = GameObject::Create("twin");
    go->AddComponent<SelfDestroyer>();
    go->AddComponent<Recorder>();
    auto* other = GameObject::Create("other");
    other->AddComponent<Recorder>();
    World::Get().EndBatch();
    // The twin's Recorder was never woken, so it logs no Awake and no OnDestroy either.
    EXPECT_EQ(gLog, (std::vector<std::string>{"other.Awake", "other.OnEnable"}));
}

// Runs a given action from its OnEnable or OnDisable, as game code that tidies up others does.
class Meddler : public Behaviour {
    NB_COMPONENT(Meddler)
public:
    std::function<void()> onEnable, onDisable;
    void OnEnable() override {
        gLog.push_back("m.OnEnable");
        // The action is cleared before it runs, so it fires once. An action that reactivates its
        // own object enters this hook again, and would otherwise recurse without end.
        if (auto f = std::exchange(onEnable, nullptr)) f();
    }
    void OnDisable() override {
        gLog.push_back("m.OnDisable");
        if (auto f = std::exchange(onDisable, nullptr)) f();
    }
};
[[maybe_unused]] const bool kMeddlerRegistered = nb::ComponentRegistry::Add<Meddler>();

// A hook inside an activation or deactivation walk destroys or deactivates parts of the same
// subtree: the walk skips what is gone and never calls a behaviour of an inactive object.
TEST_F(LifecycleTest, HooksThatDestroyOrDeactivateMidWalkLeaveTheRestConsistent) {
    struct Case {
        const char* name;
        bool activate;  // the walk under test: true activates p, false deactivates it
        // Installs the action on the Meddler; it is called after the setup, just before the walk
        // under test.
        std::function<void(Meddler*, GameObject* p, GameObject* c)> arm;
        std::vector<std::string> log;
    };
    // A walk visits the behaviours of an object in the order they were added, then its children:
    // Meddler on p, Recorder on p, Recorder on c. Each expected log is that order with the effect
    // of the action cut into it at the point where the Meddler runs.
    const std::vector<Case> cases = {
        {"OnEnable destroys a later sibling behaviour",
         true,
         [](Meddler* m, GameObject* p, GameObject*) {
             // The Recorder is not enabled yet when it is destroyed, so it logs OnDestroy without
             // an OnDisable, and the walk carries on to the child.
             m->onEnable = [p] { DestroyImmediate(p->GetComponent<Recorder>()); };
         },
         {"m.OnEnable", "p.OnDestroy", "c.OnEnable"}},
        {"OnEnable destroys the child",
         true,
         [](Meddler* m, GameObject*, GameObject* c) { m->onEnable = [c] { DestroyImmediate(c); }; },
         {"m.OnEnable", "c.OnDestroy", "p.OnEnable"}},
        {"OnEnable deactivates its own object",
         true,
         [](Meddler* m, GameObject* p, GameObject*) { m->onEnable = [p] { p->SetActive(false); }; },
         {"m.OnEnable", "m.OnDisable"}},
        {"OnEnable deactivates and reactivates its object",
         true,
         [](Meddler* m, GameObject* p, GameObject*) {
             // The inner SetActive(true) runs a whole walk of its own and enables m, p and c. The
             // outer walk then goes on and must not enable them a second time, so p.OnEnable and
             // c.OnEnable appear once.
             m->onEnable = [p] {
                 p->SetActive(false);
                 p->SetActive(true);
             };
         },
         {"m.OnEnable", "m.OnDisable", "m.OnEnable", "p.OnEnable", "c.OnEnable"}},
        {"OnDisable destroys the child",
         false,
         [](Meddler* m, GameObject*, GameObject* c) { m->onDisable = [c] { DestroyImmediate(c); }; },
         {"m.OnDisable", "c.OnDestroy", "p.OnDisable"}},
        {"OnDisable destroys its whole object",
         false,
         [](Meddler* m, GameObject* p, GameObject*) { m->onDisable = [p] { DestroyImmediate(p); }; },
         {"m.OnDisable", "p.OnDestroy", "c.OnDestroy"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Gives the case an empty world. Hooks that this may run are dropped with the log when it
        // is cleared below.
        World::Reset();
        // p: [Meddler, Recorder], child c: [Recorder]; both awake, then p is put in the state
        // the walk starts from.
        auto* p = GameObject::Create("p");
        auto* c = GameObject::Create("c");
        c->transform()->SetParent(p->transform());
        auto* m = p->AddComponent<Meddler>();
        p->AddComponent<Recorder>();
        c->AddComponent<Recorder>();
        if (k.activate) p->SetActive(false);
        // Armed only now, because the setup itself enables the Meddler, and may disable it, which
        // would use up the one-shot action.
        k.arm(m, p, c);
        gLog.clear();
        p->SetActive(k.activate);
        // In the deactivating cases, a behaviour destroyed before the walk reaches it logs
        // OnDestroy but no OnDisable.
        EXPECT_EQ(gLog, k.log);
    }
}

TEST_F(LifecycleTest, FindsSeeActiveObjectsOnlyInCreationOrder) {
    auto* a = GameObject::Create("a");
    a->tag = "Enemy";
    auto* b = GameObject::Create("b");
    b->tag = "Enemy";
    auto* c = GameObject::Create("c");
    c->tag = "Enemy";
    b->SetActive(false);
    auto found = GameObject::FindGameObjectsWithTag("Enemy");
    EXPECT_EQ(found, (std::vector<GameObject*>{a, c}));
    EXPECT_EQ(GameObject::FindGameObjectWithTag("Enemy"), a);
    a->AddComponent<Counter>();
    b->AddComponent<Counter>();
    // The Counter on b does not count, because b is inactive.
    EXPECT_EQ(FindObjectsOfType<Counter>().size(), 1u);
    a->SetActive(false);
    // With a inactive too, both Counters are hidden, and the find gives null instead of falling
    // back to an inactive one.
    EXPECT_EQ(FindObjectOfType<Counter>(), nullptr);
    EXPECT_EQ(GameObject::Find("c"), c);
}

// The finds by tag read an index that tag assignments keep: retagging, tagging out of
// creation order, destruction and the untagged case must all show at once.
TEST_F(LifecycleTest, FindsByTagFollowRetaggingAndDestruction) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    auto* c = GameObject::Create("c");
    auto* d = GameObject::Create("d");
    c->tag = "Enemy";
    a->tag = "Enemy";  // tagged later than c, still found first
    d->tag = "Enemy";
    d->tag = "Enemy";  // the same tag again
    using Found = std::vector<GameObject*>;
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy"), (Found{a, c, d}));
    c->tag = "Player";
    // Copying a tag from another object must index b itself. b was created between a and d, so it
    // is found between them.
    b->tag = a->tag;
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy"), (Found{a, b, d}));
    EXPECT_EQ(GameObject::FindGameObjectWithTag("Player"), c);
    // By now a, b and d are "Enemy" and c is "Player", so nothing is left untagged.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Untagged"), Found{});
    a->tag = "Untagged";
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Untagged"), (Found{a}));
    DestroyImmediate(b);
    Destroy(d, 5.0f);  // still there until it goes
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy"), (Found{d}));
    // d goes at once, ahead of the timed Destroy still pending for it.
    DestroyImmediate(d);
    EXPECT_EQ(GameObject::FindGameObjectWithTag("Enemy"), nullptr);
    // The last "Enemy" has gone, so this checks that a tag whose objects have all left can be used
    // again.
    auto* e = GameObject::Create("e");
    e->tag = "Enemy";
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy"), (Found{e}));
    EXPECT_EQ(e->tag, "Enemy");
    EXPECT_NE(e->tag, c->tag);
}

TEST_F(LifecycleTest, PersistentObjectsSurviveASceneLoad) {
    // Stands in for real scene content: it creates one object whatever the name, and returns true
    // to report success.
    World::Get().SetSceneLoader([](const std::string&) {
        GameObject::Create("fresh");
        return true;
    });
    auto* keep = GameObject::Create("keep");
    auto* child = GameObject::Create("keepChild");
    child->transform()->SetParent(keep->transform());
    DontDestroyOnLoad(child);  // marks the root
    Ref<GameObject> gone = GameObject::Create("gone");
    // Called outside a frame, so the load is complete when it returns; the next test covers a
    // request made during one.
    World::Get().LoadScene("Other");
    EXPECT_TRUE(gone == nullptr);
    EXPECT_NE(GameObject::Find("keep"), nullptr);
    EXPECT_NE(GameObject::Find("fresh"), nullptr);
    EXPECT_EQ(World::Get().sceneName(), "Other");
}

TEST_F(LifecycleTest, SceneLoadRequestedInAFrameHappensAtItsEnd) {
    int loads = 0;
    // Counts the call and returns true, since the count is above 0 after the increment.
    World::Get().SetSceneLoader([&](const std::string&) { return ++loads > 0; });
    struct Loader : Behaviour {
        const char* TypeName() const override { return "Loader"; }
        // Points to a counter in the test body, because the load destroys this component along
        // with its object.
        int* updates = nullptr;
        void Update() override {
            ++*updates;
            World::Get().LoadScene("Next");
        }
    };
    int updates = 0;
    GameObject::Create("l")->AddComponent<Loader>()->updates = &updates;
    World::Get().Frame(0.01f);
    // The load waits until Update has returned and happens before Frame does, so one frame gives
    // one update and one load.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(loads, 1);
}

TEST_F(LifecycleTest, EulerAnglesApplyZThenXThenY) {
    auto* go = GameObject::Create("a");
    go->transform()->SetLocalEulerAngles({90, 0, 0});
    // Forward (+z) tipped by 90 degrees about x points down.
    Vector3 f = go->transform()->forward();
    EXPECT_NEAR(f.y, -1.0f, 1e-5f);
    go->transform()->SetLocalEulerAngles({0, 90, 0});
    // A quarter turn about y takes forward from +z to +x.
    EXPECT_NEAR(go->transform()->forward().x, 1.0f, 1e-5f);
    Quaternion q = Quaternion::Euler(30, 40, 50);
    // The rightmost factor is applied first: 50 about z, then 30 about x, then 40 about y.
    Quaternion expect = Quaternion::AngleAxis(40, Vector3::up()) *
                        Quaternion::AngleAxis(30, Vector3::right()) *
                        Quaternion::AngleAxis(50, Vector3::forward());
    // q and -q are the same rotation, so a dot product of -1 is as good a match as 1.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(q, expect)), 1.0f, 1e-5f);
    // With x at 30, away from the poles at +90 and -90, the angles that come back are the ones put
    // in.
    Vector3 e = q.eulerAngles();
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 40, 1e-3);
    EXPECT_NEAR(e.z, 50, 1e-3);
}

TEST_F(LifecycleTest, WorldPoseComposesThroughParentsAndSurvivesReparenting) {
    auto* p = GameObject::Create("p");
    p->transform()->SetPosition({10, 0, 0});
    p->transform()->SetLocalEulerAngles({0, 90, 0});
    p->transform()->SetLocalScale({2, 2, 2});
    auto* c = GameObject::Create("c");
    // False keeps the child's local values as they are instead of its world pose.
    c->transform()->SetParent(p->transform(), false);
    c->transform()->SetLocalPosition({0, 0, 1});
    // The parent scales (0, 0, 1) to (0, 0, 2), its turn about y makes that (2, 0, 0), and its
    // position adds 10 to x, giving 12.
    Vector3 w = c->transform()->position();
    EXPECT_NEAR(w.x, 12, 1e-4);
    EXPECT_NEAR(w.z, 0, 1e-4);
    // True keeps the world pose, so what came from the parent moves into the child's own values: x
    // stays 12 and the local scale grows from 1 to 2.
    c->transform()->SetParent(nullptr, true);
    EXPECT_NEAR(c->transform()->position().x, 12, 1e-4);
    EXPECT_NEAR(c->transform()->localScale().x, 2, 1e-4);
}

}  // namespace
