// Costs of the game's own plumbing against their plain references, measured in the same
// process: a record sent over the event bus to three handlers against three virtual calls,
// and a bullet taken from the object pool and handed back against a fresh copy of the
// prefab made and destroyed.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/GameSetup.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventKey.h"
#include "game/core/PoolExtensions.h"
#include "game/core/PoolManager.h"

using namespace nb;

namespace {

// Three subscribers of one record type, each counting what it receives.
struct Counter {
    int hits = 0;
    void OnHit(const EventKey::OnHitEnemy&) { ++hits; }
};

void BM_Dispatch3Handlers(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    EventDispatcher* bus = EventDispatcher::Instance();
    Counter a, b, c;
    bus->AddListener<EventKey::OnHitEnemy>(&a, &Counter::OnHit);
    bus->AddListener<EventKey::OnHitEnemy>(&b, &Counter::OnHit);
    bus->AddListener<EventKey::OnHitEnemy>(&c, &Counter::OnHit);
    for (auto _ : state) bus->Dispatch(EventKey::OnHitEnemy{});
    benchmark::DoNotOptimize(a.hits + b.hits + c.hits);
    bus->RemoveListener<EventKey::OnHitEnemy>(&a, &Counter::OnHit);
    bus->RemoveListener<EventKey::OnHitEnemy>(&b, &Counter::OnHit);
    bus->RemoveListener<EventKey::OnHitEnemy>(&c, &Counter::OnHit);
}

}  // namespace

// The reference: three subscribers of one class behind an interface, called through it, as
// the bus's three handlers are of one class. The interface has external linkage and two
// implementations, and each pointer passes through an optimisation barrier, so the compiler
// can neither see the whole hierarchy nor guess the target: each call is a real virtual call
// (otherwise the loop compiles to three increments and measures no call at all).
struct BenchHitListener {
    virtual ~BenchHitListener() = default;
    virtual void OnHit(const EventKey::OnHitEnemy&) = 0;
};
struct BenchCountingListener : BenchHitListener {
    int hits = 0;
    void OnHit(const EventKey::OnHitEnemy&) override { ++hits; }
};
struct BenchSummingListener : BenchHitListener {
    long sum = 0;
    void OnHit(const EventKey::OnHitEnemy&) override { sum += 2; }
};

namespace {

void BM_Virtual3Calls(benchmark::State& state) {
    std::vector<std::unique_ptr<BenchHitListener>> ls;
    for (int i = 0; i < 3; ++i) ls.push_back(std::make_unique<BenchCountingListener>());
    ls.push_back(std::make_unique<BenchSummingListener>());  // constructed, never called
    std::vector<BenchHitListener*> raw;
    for (int i = 0; i < 3; ++i) raw.push_back(ls[i].get());
    benchmark::DoNotOptimize(raw.data());
    for (auto _ : state) {
        EventKey::OnHitEnemy rec;
        for (BenchHitListener* l : raw) {
            benchmark::DoNotOptimize(l);
            l->OnHit(rec);
        }
        benchmark::ClobberMemory();
    }
}

// A game steps physics every frame, which empties the physics library's list of moved
// bodies; without a step that list only grows and its upkeep swamps what is measured.
void StepNowAndThen(int& n) {
    if (++n % 16 == 0) Physics::Simulate(1.0f / 60.0f);
}

GameObject* BulletScene() {
    World::Reset();
    RegisterGame();
    Debug::SetEchoToStderr(false);
    GameObject::Create("PoolManager")->AddComponent<PoolManager>();
    World::Get().Frame(1.0f / 60.0f);
    return PoolManager::Instance()->PrefabTemplate(AssetRef<Prefab>(nullptr, "Prefabs/Bullet"));
}

void BM_PooledBulletSpawnRecycle(benchmark::State& state) {
    GameObject* tmpl = BulletScene();
    if (!tmpl) {
        state.SkipWithError("no bullet prefab");
        return;
    }
    PoolExtensions::RegisterPool(tmpl, 4);
    int n = 0;
    for (auto _ : state) {
        GameObject* b = PoolExtensions::Spawn(tmpl, {1, 0.5f, 2}, Quaternion::identity(), true);
        benchmark::DoNotOptimize(b);
        PoolExtensions::Recycle(b);
        StepNowAndThen(n);
    }
    World::Reset();
}

void BM_InstantiateDestroyBullet(benchmark::State& state) {
    BulletScene();
    auto prefab = Resources::Load<Prefab>("Prefabs/Bullet");
    if (!prefab) {
        state.SkipWithError("no bullet prefab");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        GameObject* b = Instantiate(*prefab, Vector3{1, 0.5f, 2}, Quaternion::identity());
        benchmark::DoNotOptimize(b);
        DestroyImmediate(b);
        StepNowAndThen(n);
    }
    World::Reset();
}

}  // namespace

BENCHMARK(BM_Dispatch3Handlers);
BENCHMARK(BM_Virtual3Calls);
BENCHMARK(BM_PooledBulletSpawnRecycle);
BENCHMARK(BM_InstantiateDestroyBullet);
BENCHMARK_MAIN();
