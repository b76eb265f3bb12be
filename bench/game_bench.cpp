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

struct Listener {
    virtual ~Listener() = default;
    virtual void OnHit(const EventKey::OnHitEnemy&) = 0;
};
struct CountingListener : Listener {
    int hits = 0;
    void OnHit(const EventKey::OnHitEnemy&) override { ++hits; }
};

void BM_Virtual3Calls(benchmark::State& state) {
    std::vector<std::unique_ptr<Listener>> ls;
    for (int i = 0; i < 3; ++i) ls.push_back(std::make_unique<CountingListener>());
    std::vector<Listener*> raw;
    for (auto& l : ls) raw.push_back(l.get());
    benchmark::DoNotOptimize(raw.data());
    for (auto _ : state) {
        EventKey::OnHitEnemy rec;
        for (Listener* l : raw) l->OnHit(rec);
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
