/*
 * Exercises the object pool from filling to teardown. Each template has its own list of idle
 * copies: spawning takes one from the front or makes a new one, and recycling switches the copy
 * off and appends it to the list of the template it came from. A copy is tracked if its template
 * has a pool, if the spawn asks for one, or if it carries a Poolable component; otherwise
 * recycling destroys it. Checks on destroyed objects hold a Ref and run a frame first, because a
 * raw pointer cannot show that its object is gone.
 */
#include "engine/assets/Prefab.h"
#include "game/core/PoolExtensions.h"
#include "game/core/PoolManager.h"
#include "game/core/PoolRegister.h"
#include "game/core/Poolable.h"
#include "tests/game/GameTestFixture.h"

namespace {

// Counts the pool's callbacks on each copy separately, so a test can tell that a given copy was
// told of its spawn and its recycle.
struct Counted : Poolable {
    NB_COMPONENT(Counted)
    int spawns = 0, recycles = 0;
    void OnSpawnCallback() override { ++spawns; }
    void OnRecycleCallback() override { ++recycles; }
};
// The constant exists for its initializer, which registers the component type before the tests
// run. Nothing reads it, hence maybe_unused.
[[maybe_unused]] const bool kCountedRegistered = nb::ComponentRegistry::Add<Counted>();

// Throws an int, so a handler for std::exception alone would let it through.
struct Throwing : Poolable {
    NB_COMPONENT(Throwing)
    void OnRecycleCallback() override { throw 42; }  // not even a std::exception
};
[[maybe_unused]] const bool kThrowingRegistered = nb::ComponentRegistry::Add<Throwing>();

class PoolManagerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        bullet = GameObject::Create("BulletTemplate");
        // With the template inactive, an active copy shows that the spawn itself switched it on.
        bullet->SetActive(false);
        pm = PoolManager::Instance();
    }
    GameObject* bullet = nullptr;
    PoolManager* pm = nullptr;
};

TEST_F(PoolManagerTest, SpawnReusesTheFrontCopyAndRecycleAppendsIt) {
    pm->RegisterPool(bullet, 100);
    ASSERT_EQ(pm->PooledCount(bullet), 100);
    GameObject* first = pm->PooledAt(bullet, 0);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(first->transform()->parent(), pm->transform());

    GameObject* got = PoolExtensions::Spawn(bullet, Vector3(1, 2, 3), Quaternion::identity(), true);
    EXPECT_EQ(got, first);
    EXPECT_TRUE(got->activeInHierarchy());
    // No parent was given, so the copy leaves the pool's transform for the scene root.
    EXPECT_EQ(got->transform()->parent(), nullptr);
    EXPECT_NEAR(got->transform()->position().z, 3.0f, 1e-5f);
    EXPECT_TRUE(pm->HasSpawned(got));
    EXPECT_EQ(pm->PooledCount(bullet), 99);

    PoolExtensions::Recycle(got);
    EXPECT_FALSE(got->activeSelf());
    // 99 idle copies hold indices 0 to 98, so the returned one comes in at 99.
    EXPECT_EQ(pm->PooledAt(bullet, 99), got);  // at the back
    EXPECT_FALSE(pm->HasSpawned(got));
}

TEST_F(PoolManagerTest, RegisteringAgainOnlyGrows) {
    pm->RegisterPool(bullet, 100);
    // The number is a target size, not an amount to add: 50 changes nothing when 100 are there,
    // and 120 adds 20.
    pm->RegisterPool(bullet, 50);
    EXPECT_EQ(pm->PooledCount(bullet), 100);
    pm->RegisterPool(bullet, 120);
    EXPECT_EQ(pm->PooledCount(bullet), 120);
}

TEST_F(PoolManagerTest, SpawnWithCreatePoolMakesAnEmptyPoolThatTheRecycleFills) {
    GameObject* a = pm->Spawn(bullet, nullptr, Vector3(), Vector3::one(), Quaternion::identity(), true);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(pm->HasPooled(bullet));
    // The pool starts empty and the spawned copy is out, so the list holds nothing until the
    // recycle.
    EXPECT_EQ(pm->PooledCount(bullet), 0);
    pm->Recycle(a);
    EXPECT_EQ(pm->PooledCount(bullet), 1);
    EXPECT_EQ(pm->Spawn(bullet, nullptr, Vector3(), Vector3::one(), Quaternion::identity(), true), a);
}

TEST_F(PoolManagerTest, UntrackedCopyIsDestroyedOnRecycle) {
    Logs::Settings::LogEnable = true;
    // The last argument asks for no pool and the template has no Poolable, so this copy is
    // untracked.
    GameObject* a = pm->Spawn(bullet, nullptr, Vector3(), Vector3::one(), Quaternion::identity(), false);
    ASSERT_NE(a, nullptr);
    // A name of its own ties the logged message to this copy.
    a->name = "Stray";
    EXPECT_FALSE(pm->HasPooled(bullet));
    Ref<GameObject> ref(a);
    pm->Recycle(a);
    EXPECT_EQ(CountLines("[PoolManager] Destroy 'Stray' cause of it never register with pooled."), 1);
    World::Get().Frame(0.02f);
    EXPECT_FALSE(ref);
}

TEST_F(PoolManagerTest, PoolableTemplateIsTrackedEvenWithoutCreatePool) {
    auto* tmpl = GameObject::Create("Fx");
    tmpl->AddComponent<Counted>();
    // Same call as for the stray copy, again without a pool, but the Poolable component is enough
    // to have it tracked.
    auto* copy = pm->Spawn(tmpl, nullptr, Vector3(), Vector3::one(), Quaternion::identity(), false);
    EXPECT_TRUE(pm->HasSpawned(copy));
    EXPECT_EQ(copy->GetComponent<Counted>()->spawns, 1);
    pm->Recycle(copy);
    EXPECT_EQ(copy->GetComponent<Counted>()->recycles, 1);
    EXPECT_EQ(pm->PooledCount(tmpl), 1);
}

TEST_F(PoolManagerTest, DestroyedPooledCopiesAreSkipped) {
    pm->RegisterPool(bullet, 3);
    GameObject* c0 = pm->PooledAt(bullet, 0);
    GameObject* c1 = pm->PooledAt(bullet, 1);
    // The destroyed copy was at the front of the list, so the spawn has to pass over its dead
    // entry to reach c1.
    DestroyImmediate(c0);
    EXPECT_EQ(PoolExtensions::Spawn(bullet, Vector3(), Quaternion::identity(), true), c1);
}

TEST_F(PoolManagerTest, RecycleAllByTemplateAndAll) {
    auto* other = GameObject::Create("Other");
    auto* a = PoolExtensions::Spawn(bullet, Vector3(), Quaternion::identity(), true);
    auto* b = PoolExtensions::Spawn(bullet, Vector3(), Quaternion::identity(), true);
    auto* o = PoolExtensions::Spawn(other, Vector3(), Quaternion::identity(), true);
    PoolExtensions::RecycleAll(bullet);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(o->activeSelf());
    // Only the copy of the other template is still out after the recycle by template.
    EXPECT_EQ(pm->SpawnedCount(), 1);
    pm->RecycleAll();
    EXPECT_FALSE(o->activeSelf());
    EXPECT_EQ(pm->SpawnedCount(), 0);
}

TEST_F(PoolManagerTest, CopiesOfTwoTemplatesTakenAndReturnedInTurnEachGoBackToTheirOwnList) {
    // Spawns and recycles of two templates interleaved, each spawn coming right after a recycle
    // of the other template: every copy is still known by its own template.
    auto* other = GameObject::Create("OtherTemplate");
    other->SetActive(false);
    pm->RegisterPool(bullet, 2);
    pm->RegisterPool(other, 2);
    std::vector<std::pair<GameObject*, GameObject*>> live;  // copy, its template
    auto spawn = [&](GameObject* tmpl) {
        GameObject* c = PoolExtensions::Spawn(tmpl, Vector3(), Quaternion::identity(), true);
        // A failed ASSERT leaves only this lambda, not the test, and the copy is then not added to
        // live.
        ASSERT_NE(c, nullptr);
        live.push_back({c, tmpl});
    };
    auto recycle = [&](size_t i) {
        PoolExtensions::Recycle(live[i].first);
        // Erasing moves later entries down by one, so index 0 is always the copy that has been out
        // longest.
        live.erase(live.begin() + static_cast<long>(i));
    };
    spawn(bullet);
    spawn(other);
    // Every round ends with one copy of each template out. Round 0 starts with a bullet and an
    // other, returns the bullet, takes a second other, returns that and takes a bullet. No
    // template ever has more than two copies out, so the pools of 2 never need a third.
    for (int round = 0; round < 6; ++round) {
        recycle(0);
        spawn(round % 2 ? bullet : other);
        recycle(live.size() - 1);
        spawn(round % 2 ? other : bullet);
        ASSERT_EQ(pm->SpawnedCount(), static_cast<int>(live.size()));
        for (auto& [c, t] : live) EXPECT_TRUE(pm->HasSpawned(c)) << round;
    }
    PoolExtensions::RecycleAll(other);
    for (auto& [c, t] : live) EXPECT_EQ(c->activeSelf(), t == bullet) << c->name;
    PoolExtensions::RecycleAll(bullet);
    EXPECT_EQ(pm->SpawnedCount(), 0);
    for (GameObject* t : {bullet, other}) {
        ASSERT_EQ(pm->PooledCount(t), 2);
        // A copy's name starts with its template's name, and rfind from position 0 tests just that
        // prefix. A copy returned to the wrong list would fail here.
        for (int i = 0; i < 2; ++i) EXPECT_EQ(pm->PooledAt(t, i)->name.rfind(t->name, 0), 0u) << t->name << i;
    }
}

TEST_F(PoolManagerTest, DestroyAllReportsAFailingRecycleAndStillDestroysEveryCopy) {
    bullet->AddComponent<Throwing>();
    pm->RegisterPool(bullet, 3);
    Ref<GameObject> a(PoolExtensions::Spawn(bullet, Vector3(), Quaternion::identity(), true));
    Ref<GameObject> b(PoolExtensions::Spawn(bullet, Vector3(), Quaternion::identity(), true));
    // Two of the three copies are out, so this is the one left idle.
    Ref<GameObject> idle(pm->PooledAt(bullet, 0));
    ASSERT_TRUE(a && b);
    pm->DestroyAll();
    World::Get().Frame(0.02f);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(idle);
    // One report for each of the two spawned copies. The idle one is destroyed without a recycle,
    // so its callback does not throw.
    EXPECT_EQ(CountLines("PoolManager::DestroyAll recycle"), 2) << ::testing::PrintToString(errors);
}

TEST_F(PoolManagerTest, NullTemplatesAreRefused) {
    // The refusals are told apart by their messages, which are written only while logging is on.
    Logs::Settings::LogEnable = true;
    EXPECT_EQ(pm->Spawn(nullptr, nullptr, Vector3(), Vector3::one(), Quaternion::identity(), true), nullptr);
    EXPECT_EQ(pm->Spawn<Counted>(nullptr, nullptr, Vector3(), Vector3::one(), Quaternion::identity()),
              nullptr);
    EXPECT_FALSE(pm->IsRegistered(nullptr));
    EXPECT_EQ(CountLines("[PoolManager] Cannot spawn a null prefab!"), 1);
    EXPECT_EQ(CountLines("[PoolManager] Cannot spawn a null object. Return value=null"), 1);
    EXPECT_EQ(CountLines("[PoolManager] Cannot check 'IsPoolable' with null game object."), 1);
}

TEST_F(PoolManagerTest, UnRegisterRecyclesThenDestroysTheCopiesButKeepsTheEntry) {
    pm->RegisterPool(bullet, 2);
    Ref<GameObject> live(PoolExtensions::Spawn(bullet, Vector3(), Quaternion::identity(), true));
    PoolExtensions::UnRegisterPool(bullet);
    World::Get().Frame(0.02f);
    EXPECT_FALSE(live);
    // The entry stays with an empty list, so HasPooled alone does not mean that idle copies exist.
    EXPECT_TRUE(pm->HasPooled(bullet));
    EXPECT_EQ(pm->PooledCount(bullet), 0);
}

TEST_F(PoolManagerTest, PrefabAssetsShareOneTemplateAndSurviveSceneLoads) {
    AssetRef<Prefab> asset;
    asset.path = "Prefabs/Bullet";
    PoolExtensions::RegisterPool(asset, 5);
    GameObject* tmpl = pm->PrefabTemplate(asset);
    ASSERT_NE(tmpl, nullptr);
    EXPECT_FALSE(tmpl->activeInHierarchy());
    EXPECT_EQ(pm->PooledCount(tmpl), 5);
    World::Get().SetSceneLoader([](const std::string&) { return true; });
    World::Get().LoadSceneNow("Other");
    GameObject* shot = PoolExtensions::Spawn(asset, Vector3(0, 0, 1), Quaternion::identity(), true);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->tag, "Bullet");
    // Four left of five shows that the spawn used a copy made before the scene change.
    EXPECT_EQ(pm->PooledCount(tmpl), 4);
}

TEST_F(PoolManagerTest, PoolRegisterFillsOnItsMode) {
    auto* go = GameObject::Create("reg");
    // The object is inactive while the component is added and set up, so the mode and the pool
    // list are in place before it first becomes active.
    go->SetActive(false);
    auto* reg = go->AddComponent<PoolRegister>();
    reg->startupPoolMode = PoolRegister::StartupPoolMode::OnFirstFrame;
    reg->pools.push_back({bullet, {}, 4});
    go->SetActive(true);
    // Activation alone fills nothing in this mode; the copies appear with the next frame.
    EXPECT_EQ(pm->PooledCount(bullet), 0);
    World::Get().Frame(0.02f);
    EXPECT_EQ(pm->PooledCount(bullet), 4);
    reg->UnRegisterPools(false);
    World::Get().Frame(0.02f);
    EXPECT_EQ(pm->PooledCount(bullet), 0);
    // Unregistering also switches the component off.
    EXPECT_FALSE(reg->enabled());
}

}  // namespace
