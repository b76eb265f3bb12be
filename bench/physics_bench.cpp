// Costs of the physics and navigation layer: ray casts among walls, the crowd update and
// the navigation bake of a level-sized floor.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/GameSetup.h"
#include "game/core/GameLayers.h"

using namespace nb;

namespace {

// Makes a box on the Obstacle layer whose tag doubles as its object name. BuildLevel reuses it for
// the floor and then overwrites the layer.
GameObject* Wall(Vector3 pos, Vector3 size, const char* tag) {
    auto* go = GameObject::Create(tag);
    go->tag = tag;
    go->layer = GameLayers::Obstacle;
    go->transform()->SetPosition(pos);
    go->AddComponent<BoxCollider>()->size = size;
    return go;
}

// A 30 × 50 floor with `walls` short walls on a grid, leaving lanes between them.
void BuildLevel(int walls) {
    World::Reset();
    RegisterGame();
    // Centred at -0.1 and 0.2 thick, so the floor's top face lies at y = 0.
    Wall({0, -0.1f, 0}, {30, 0.2f, 50}, "Ground")->layer = GameLayers::Ground;
    for (int i = 0; i < walls; ++i) {
        // Six columns from x = -12 to 12, rows 4.4 apart. Wall 7 gets column 1, row 1: x = -7.2, z
        // = -17.6. Odd walls run along x, even ones along z.
        float x = -12.0f + (i % 6) * 4.8f;
        float z = -22.0f + (i / 6) * 4.4f;
        Wall({x, 1, z}, {i % 2 ? 2.5f : 0.5f, 2, i % 2 ? 0.5f : 2.5f}, "Obstacle");
    }
    World::Get().Frame(0.02f);
}

void BM_RaycastAmong60Walls(benchmark::State& state) {
    BuildLevel(60);
    std::vector<Vector3> dirs;
    for (int i = 0; i < 64; ++i) dirs.push_back(Quaternion::Euler(0, i * 5.625f, 0) * Vector3::forward());
    size_t i = 0;
    uint32_t mask = 1u << GameLayers::Obstacle;
    for (auto _ : state) {
        RaycastHit hit;
        // 64 directions 5.625° apart make a full turn, and the power of two lets & 63 wrap the
        // index. The ray runs at y = 1, halfway up the walls.
        benchmark::DoNotOptimize(Physics::Raycast({1.1f, 1, 0.3f}, dirs[i++ & 63], hit, 15.0f, mask));
    }
    World::Reset();
}
BENCHMARK(BM_RaycastAmong60Walls);

void BM_CrowdUpdate20Agents(benchmark::State& state) {
    BuildLevel(40);
    // Baked once the walls stand and before any agent is added.
    NavMesh::BuildFromScene(0.5f);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 20; ++i) {
        auto* go = GameObject::Create("agent");
        go->transform()->SetPosition({-13.0f + (i % 5) * 6.5f, 0, -23.0f + (i / 5) * 2.0f});
        agents.push_back(go->AddComponent<NavMeshAgent>());
    }
    int frame = 0;
    for (auto _ : state) {
        // The increment comes first, so frame 0 sends agents to z = -23 and frame 100 to z = 23,
        // each time one column further along.
        if (frame++ % 100 == 0)  // keep them walking: a new far destination now and then
            for (size_t i = 0; i < agents.size(); ++i)
                agents[i]->SetDestination(
                    {-13.0f + ((i + frame / 100) % 5) * 6.5f, 0, (frame / 100) % 2 ? 23.0f : -23.0f});
        World::Get().Frame(1.0f / 60.0f);
    }
    // Twenty agent updates per iteration, divided by elapsed time and inverted: time per agent per
    // frame.
    state.counters["us_per_agent"] = benchmark::Counter(
        20.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    World::Reset();
}
BENCHMARK(BM_CrowdUpdate20Agents)->Unit(benchmark::kMicrosecond);

void BM_Bake30x50With40Walls(benchmark::State& state) {
    BuildLevel(40);
    for (auto _ : state) {
        // Cleared inside the loop, so an earlier iteration's cached bake cannot answer this one.
        NavMesh::ClearCache();
        benchmark::DoNotOptimize(NavMesh::BuildFromScene(0.5f));
    }
    World::Reset();
}
BENCHMARK(BM_Bake30x50With40Walls)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
