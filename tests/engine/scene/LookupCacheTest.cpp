// Component lookups and activeInHierarchy keep answers between calls; these cases change what
// they depend on between two calls and expect the new answer.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "tests/engine/SceneTestUtil.h"

using namespace nb;

namespace {

struct Tagged {
    virtual ~Tagged() = default;
    int mark = 7;
};
class Plain : public Behaviour {
    NB_COMPONENT(Plain)
};
// The interface comes first, so its part does not start where the Component part does.
class WithInterface : public Tagged, public Behaviour {
    NB_COMPONENT(WithInterface)
};
class Derived : public WithInterface {
    NB_COMPONENT(Derived)
public:
    int updates = 0;
    void Update() override { ++updates; }
};
class Quiet : public Behaviour {
    NB_COMPONENT(Quiet)
};

std::vector<std::string> gHooks;
// Logs its frame hooks by object name; `onUpdate` runs inside its Update.
class Hooked : public Behaviour {
    NB_COMPONENT(Hooked)
public:
    std::function<void()> onUpdate;
    void Update() override {
        gHooks.push_back(gameObject()->name);
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { gHooks.push_back(gameObject()->name + ".late"); }
};

class LookupCacheTest : public nbtest::SceneTest {
protected:
    void SetUp() override {
        nbtest::SceneTest::SetUp();
        gHooks.clear();
    }
    static std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (GameObject* go : World::Get().objects()) out.push_back(go ? go->name : "<null>");
        return out;
    }
};

TEST_F(LookupCacheTest, ComponentLookupsAgreeWithTheRuntimeCast) {
    GameObject* go = GameObject::Create("a");
    auto* plain = go->AddComponent<Plain>();
    auto* with = go->AddComponent<WithInterface>();
    auto* derived = go->AddComponent<Derived>();
    // Twice: the second pass is answered from what the first one learnt.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(go->GetComponent<Plain>(), plain);
        EXPECT_EQ(go->GetComponent<WithInterface>(), with);
        EXPECT_EQ(go->GetComponent<Derived>(), derived);
        EXPECT_EQ(go->GetComponent<Quiet>(), nullptr);
        EXPECT_EQ(go->GetComponent<Tagged>(), static_cast<Tagged*>(with));
        std::vector<Tagged*> tagged = go->GetComponents<Tagged>();
        ASSERT_EQ(tagged.size(), 2u);
        EXPECT_EQ(tagged[0], dynamic_cast<Tagged*>(static_cast<Component*>(with)));
        EXPECT_EQ(tagged[1], dynamic_cast<Tagged*>(static_cast<Component*>(derived)));
        EXPECT_EQ(tagged[1]->mark, 7);
        EXPECT_EQ(go->GetComponents<WithInterface>().size(), 2u);
        EXPECT_EQ(go->GetComponents<Behaviour>().size(), 3u);
    }
}

TEST_F(LookupCacheTest, ActiveInHierarchyFollowsEveryChange) {
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid");
    GameObject* leaf = GameObject::Create("leaf");
    GameObject* other = GameObject::Create("other");
    mid->transform()->SetParent(root->transform());
    leaf->transform()->SetParent(mid->transform());
    EXPECT_TRUE(leaf->activeInHierarchy());

    root->SetActive(false);  // an ancestor two levels up
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_EQ(leaf->GetComponentInChildren<Transform>(), nullptr);
    root->SetActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());

    other->SetActive(false);
    leaf->transform()->SetParent(other->transform());  // moved under an inactive parent
    EXPECT_FALSE(leaf->activeInHierarchy());
    leaf->transform()->SetParent(nullptr);
    EXPECT_TRUE(leaf->activeInHierarchy());

    Ref<GameObject> m(mid);
    DestroyImmediate(root);
    EXPECT_FALSE(m);
    EXPECT_TRUE(leaf->activeInHierarchy());
}

TEST_F(LookupCacheTest, OnlyBehavioursWithAnUpdateAreUpdatedAndEachStillIs) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Quiet>();
    auto* d1 = go->AddComponent<Derived>();
    GameObject* go2 = GameObject::Create("b");
    go2->AddComponent<Quiet>();
    auto* d2 = go2->AddComponent<Derived>();
    Frames(3);
    EXPECT_EQ(d1->updates, 3);
    EXPECT_EQ(d2->updates, 3);
    go2->SetActive(false);
    Frames(2);
    go2->SetActive(true);
    Frames(1);
    EXPECT_EQ(d1->updates, 6);
    EXPECT_EQ(d2->updates, 4);
}

// The world keeps per-hook lists of behaviours and each behaviour's place in them; these
// change the lists from inside a hook and across the compaction after a frame.
TEST_F(LookupCacheTest, FrameHooksKeepTheirOrderThroughChangesInsideAFrameAndAfterCompaction) {
    std::vector<Hooked*> h;
    for (int i = 0; i < 6; ++i) {
        auto* go = GameObject::Create("h" + std::to_string(i));
        go->AddComponent<Quiet>();  // a behaviour with no hooks between the hooked ones
        h.push_back(go->AddComponent<Hooked>());
    }
    Frames(1);
    EXPECT_EQ(gHooks, (std::vector<std::string>{"h0", "h1", "h2", "h3", "h4", "h5", "h0.late", "h1.late",
                                                "h2.late", "h3.late", "h4.late", "h5.late"}));

    h[4]->SetEnabled(false);
    h[0]->onUpdate = [&] {
        h[0]->onUpdate = nullptr;
        h[1]->gameObject()->SetActive(false);  // later in the list: skipped this frame
        DestroyImmediate(h[2]->gameObject());
        h[4]->SetEnabled(true);                            // later in the list: runs this frame
        GameObject::Create("h6")->AddComponent<Hooked>();  // starts next frame
    };
    gHooks.clear();
    Frames(1);
    EXPECT_EQ(gHooks,
              (std::vector<std::string>{"h0", "h3", "h4", "h5", "h0.late", "h3.late", "h4.late", "h5.late"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"h0", "h1", "h3", "h4", "h5", "h6"}));

    // After the compaction every entry has moved: removals must still find their own.
    DestroyImmediate(h[4]->gameObject());
    h[1]->gameObject()->SetActive(true);
    gHooks.clear();
    Frames(1);
    EXPECT_EQ(gHooks, (std::vector<std::string>{"h0", "h1", "h3", "h5", "h6", "h0.late", "h1.late", "h3.late",
                                                "h5.late", "h6.late"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"h0", "h1", "h3", "h5", "h6"}));
    DestroyImmediate(h[5]->gameObject());
    DestroyImmediate(h[0]->gameObject());
    gHooks.clear();
    Frames(1);
    EXPECT_EQ(gHooks, (std::vector<std::string>{"h1", "h3", "h6", "h1.late", "h3.late", "h6.late"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"h1", "h3", "h6"}));
}

// A behaviour joins the hook lists when it starts, in its creation place among those already
// running; the entries after it move, and each must still be found when its object goes.
TEST_F(LookupCacheTest, BehavioursThatStartLateRunInCreationOrderAndLeaveCleanly) {
    std::vector<Hooked*> h;
    for (int i = 0; i < 6; ++i) {
        auto* go = GameObject::Create("h" + std::to_string(i));
        if (i % 2 == 1) go->SetActive(false);  // h1, h3, h5 wait inactive
        h.push_back(go->AddComponent<Hooked>());
    }
    auto updates = [&] {
        std::vector<std::string> out;
        for (const std::string& s : gHooks)
            if (s.find('.') == std::string::npos) out.push_back(s);
        gHooks.clear();
        return out;
    };
    Frames(1);
    EXPECT_EQ(updates(), (std::vector<std::string>{"h0", "h2", "h4"}));
    h[3]->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(updates(), (std::vector<std::string>{"h0", "h2", "h3", "h4"}));
    // h1 goes in before h2, h3 and h4; then the moved ones leave by their own places.
    h[1]->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(updates(), (std::vector<std::string>{"h0", "h1", "h2", "h3", "h4"}));
    DestroyImmediate(h[3]->gameObject());
    h[2]->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(updates(), (std::vector<std::string>{"h0", "h1", "h4"}));
    // Started inside a frame whose lists hold gaps: h0 removes h4 and wakes h5 from its Update.
    h[0]->onUpdate = [&] {
        h[0]->onUpdate = nullptr;
        DestroyImmediate(h[4]->gameObject());
        h[5]->gameObject()->SetActive(true);  // starts next frame
    };
    h[2]->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(updates(), (std::vector<std::string>{"h0", "h1", "h2"}));
    Frames(1);
    EXPECT_EQ(updates(), (std::vector<std::string>{"h0", "h1", "h2", "h5"}));
    DestroyImmediate(h[0]->gameObject());
    DestroyImmediate(h[5]->gameObject());
    Frames(1);
    EXPECT_EQ(updates(), (std::vector<std::string>{"h1", "h2"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"h1", "h2"}));
}

// Logs its Start by object name; `onStart` runs inside it.
class Starter : public Behaviour {
    NB_COMPONENT(Starter)
public:
    std::function<void()> onStart;
    void Start() override {
        gHooks.push_back(gameObject()->name);
        if (onStart) onStart();
    }
};

// Quiet frames let the Start pass skip its waiting list; whatever wakes a waiting behaviour
// afterwards must still start it on the next frame, as a full pass would.
TEST_F(LookupCacheTest, AWaitingBehaviourStartsOnTheFrameAfterWhateverWakesIt) {
    GameObject* dark = GameObject::Create("dark");
    dark->SetActive(false);
    GameObject* lit = GameObject::Create("lit");
    struct Wake {
        const char* what;
        std::function<Starter*()> prepare;  // a behaviour that cannot start yet
        std::function<void(Starter*)> wake;
        int frame = 1;  // the frame after the wake on which it starts
    };
    auto make = [](const char* name, Transform* parent, bool active, bool enabled) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent, false);
        go->SetActive(active);
        auto* s = go->AddComponent<Starter>();
        s->SetEnabled(enabled);
        return s;
    };
    const Wake wakes[] = {
        {"its object is activated", [&] { return make("self", nullptr, false, true); },
         [](Starter* s) { s->gameObject()->SetActive(true); }},
        {"its parent is activated",
         [&] {
             GameObject* p = GameObject::Create("parent");
             p->SetActive(false);
             return make("child", p->transform(), true, true);
         },
         [](Starter* s) { s->transform()->parent()->gameObject()->SetActive(true); }},
        {"it moves from a dark parent to a lit one",
         [&] { return make("moved", dark->transform(), true, true); },
         [&](Starter* s) { s->transform()->SetParent(lit->transform(), false); }},
        {"it is enabled", [&] { return make("enabled", nullptr, true, false); },
         [](Starter* s) { s->SetEnabled(true); }},
        {"another behaviour's Start enables it", [&] { return make("later", nullptr, true, false); },
         [&](Starter* s) {
             // The waker comes after it in the list: it is enabled once the pass went by.
             make("waker", nullptr, true, true)->onStart = [s] { s->SetEnabled(true); };
         },
         2},
    };
    for (const Wake& w : wakes) {
        SCOPED_TRACE(w.what);
        Starter* s = w.prepare();
        const std::string name = s->gameObject()->name;
        Frames(3);
        gHooks.clear();
        w.wake(s);
        for (int f = 1; f <= 2; ++f) {
            Frames(1);
            EXPECT_EQ(std::count(gHooks.begin(), gHooks.end(), name), f >= w.frame ? 1 : 0) << "frame " << f;
        }
    }
}

}  // namespace
