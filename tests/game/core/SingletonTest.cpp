/*
 * Pins down when four singleton bases create, find, register and give up their instance. Each base
 * gets a small probe type, and the component ones are reached both through Instance() and by
 * adding the component to an object by hand, so creation on demand can be told from discovery. The
 * fixture replaces the scene loader, so the scene name alone decides whether an AliveMgr is
 * placed. Plain counts in static members that outlive its instances, so its test zeroes them
 * first. Tests that expect log lines switch CoreLogEnable on beforehand.
 */
#include "game/core/Singleton.h"
#include "game/core/SingletonFree.h"
#include "game/core/SingletonFreeAlive.h"
#include "game/core/SingletonX.h"
#include "tests/game/GameTestFixture.h"

namespace {

struct FreeMgr : SingletonFree<FreeMgr> {
    NB_COMPONENT(FreeMgr)
    int awoken = 0;
    void OnAwake() override { ++awoken; }
};
struct AliveMgr : SingletonFreeAlive<AliveMgr> {
    NB_COMPONENT(AliveMgr)
};
struct FoundOnly : SingletonX<FoundOnly> {
    NB_COMPONENT(FoundOnly)
};
struct Plain : Singleton<Plain> {
    static inline int initialized = 0;
    static inline int disposed = 0;
    bool storedDuringInit = true;
    void Initialize() override {
        ++initialized;
        storedDuringInit = false;
    }
    void OnDispose() override { ++disposed; }
};
// The initialiser runs for its side effect of registering the type; the constant itself is not
// read, hence maybe_unused.
[[maybe_unused]] const bool kAliveMgrRegistered = nb::ComponentRegistry::Add<AliveMgr>();

class SingletonTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        World::Get().SetSceneLoader([](const std::string& name) {
            if (name == "WithAlive") GameObject::Create("placed")->AddComponent<AliveMgr>();
            return true;
        });
    }
};

TEST_F(SingletonTest, FreeSingletonIsCreatedOnFirstAccessAndThenKept) {
    FreeMgr* a = FreeMgr::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject()->name, "FreeMgr");
    EXPECT_EQ(a->awoken, 1);
    EXPECT_EQ(FreeMgr::Instance(), a);
    EXPECT_TRUE(FreeMgr::Initialized());
    EXPECT_FALSE(a->gameObject()->persistent());
}

TEST_F(SingletonTest, FreeSingletonFoundInTheSceneIsUsed) {
    auto* placed = GameObject::Create("placed")->AddComponent<FreeMgr>();
    EXPECT_EQ(FreeMgr::Instance(), placed);
    // A count of one rules out that Instance() made a second manager beside the placed one.
    EXPECT_EQ(FindObjectsOfType<FreeMgr>().size(), 1u);
}

TEST_F(SingletonTest, PlacedAliveSingletonRegistersAtCreationAndSurvivesASceneLoad) {
    World::Get().LoadSceneNow("WithAlive");
    // Has to come before the Instance() call below, which could register the manager itself and
    // hide a missing registration at creation.
    ASSERT_TRUE(AliveMgr::Initialized());  // nobody asked for Instance
    AliveMgr* first = AliveMgr::Instance();
    EXPECT_TRUE(first->gameObject()->persistent());
    World::Get().LoadSceneNow("Empty");
    EXPECT_EQ(AliveMgr::Instance(), first);
}

TEST_F(SingletonTest, SecondInstanceDestroysItselfAndTheFirstStays) {
    Logs::Settings::CoreLogEnable = true;
    AliveMgr* first = AliveMgr::Instance();
    auto* second = GameObject::Create("second");
    // The Ref turns false once the object is destroyed, so the check need not touch the raw
    // pointer, which dangles by then.
    Ref<GameObject> secondRef(second);
    second->AddComponent<AliveMgr>();
    EXPECT_FALSE(secondRef);  // destroyed at once
    EXPECT_EQ(AliveMgr::Instance(), first);
    EXPECT_EQ(CountLines("[SingletonMono][AliveMgr] Initialized multiple times"), 1);
    EXPECT_EQ(CountLines("[SingletonMono][AliveMgr] Initialized. KeepAlive=True"), 1);
}

TEST_F(SingletonTest, AfterTheInstanceIsDestroyedInstanceAnswersNull) {
    AliveMgr* a = AliveMgr::Instance();
    DestroyImmediate(a->gameObject());
    EXPECT_FALSE(AliveMgr::Initialized());
    EXPECT_EQ(AliveMgr::Instance(), nullptr);
    EXPECT_EQ(FindObjectOfType<AliveMgr>(), nullptr);  // and none was created
}

TEST_F(SingletonTest, ApplicationQuitStopsCreation) {
    World::Get().SendApplicationQuit();  // no instance yet: nothing to receive it
    // The first quit had no FreeMgr to reach, so this one is added to receive the second.
    GameObject::Create("x")->AddComponent<FreeMgr>();
    World::Get().SendApplicationQuit();
    FreeMgr* still = FreeMgr::Instance();
    EXPECT_NE(still, nullptr);  // the registered one is still returned
    // While an instance is registered it is still handed out; only with it gone can the test see
    // that the quit blocks a new one.
    DestroyImmediate(still->gameObject());
    EXPECT_EQ(FreeMgr::Instance(), nullptr);
}

TEST_F(SingletonTest, SingletonXOnlyFinds) {
    EXPECT_EQ(FoundOnly::Instance(), nullptr);
    EXPECT_EQ(FindObjectOfType<FoundOnly>(), nullptr);
    auto* c = GameObject::Create("ads")->AddComponent<FoundOnly>();
    EXPECT_EQ(FoundOnly::Instance(), c);
    DestroyImmediate(c->gameObject());
    EXPECT_EQ(FoundOnly::Instance(), nullptr);
}

TEST_F(SingletonTest, PlainSingletonInitializesBeforeItIsStoredAndDisposes) {
    Logs::Settings::CoreLogEnable = true;
    Plain::initialized = Plain::disposed = 0;
    Plain* p = Plain::Instance();
    EXPECT_EQ(Plain::initialized, 1);
    EXPECT_FALSE(p->storedDuringInit);
    EXPECT_EQ(Plain::Instance(), p);
    EXPECT_EQ(CountLines("[Singleton][Plain] Initialized"), 1);
    p->Dispose();
    EXPECT_EQ(Plain::disposed, 1);
    EXPECT_EQ(CountLines("[Singleton][Plain] Destroyed."), 1);
    p->Dispose();  // no longer the stored instance: nothing
    EXPECT_EQ(Plain::disposed, 1);
    Plain* q = Plain::Instance();
    EXPECT_EQ(Plain::initialized, 2);
    // Releases the second instance, so no stored Plain carries over into a later test.
    q->Dispose();
}

// Repeats a creation, a duplicate and a disposal without touching CoreLogEnable, which must
// therefore be off when the test starts.
TEST_F(SingletonTest, NoLinesWithTheSwitchesOff) {
    AliveMgr::Instance();
    GameObject::Create("dup")->AddComponent<AliveMgr>();
    Plain::Instance()->Dispose();
    EXPECT_TRUE(lines.empty());
}

}  // namespace
