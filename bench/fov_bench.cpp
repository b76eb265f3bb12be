// Cost of a vision cone's fan mesh rebuild per guard per frame, among 60 walls at the
// prefab's default resolution, against the bare ray casts the rebuild issues. The ratio
// (rebuild ÷ rays) says how much the mesh work adds on top of the physics queries.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/GameSetup.h"
#include "game/core/GameLayers.h"
#include "game/gameplay/Enemy.h"
#include "game/gameplay/FieldOfView.h"

using namespace nb;

namespace {

GameObject* Box(Vector3 pos, Vector3 size, const char* tag, int layer) {
    auto* go = GameObject::Create(tag);
    go->tag = tag;
    go->layer = layer;
    go->transform()->SetPosition(pos);
    go->AddComponent<BoxCollider>()->size = size;
    return go;
}

// A 30 × 50 floor, 60 short walls on a grid around the guard, one guard from the real prefab.
FieldOfView* BuildLevel() {
    World::Reset();
    RegisterGame();
    Debug::SetEchoToStderr(false);
    Box({0, -0.5f, 0}, {30, 1, 50}, "Ground", GameLayers::Ground)->transform()->SetLocalScale({1, 1, 1});
    for (int i = 0; i < 60; ++i) {
        float x = -12.0f + static_cast<float>(i % 6) * 4.8f;
        float z = -22.0f + static_cast<float>(i / 6) * 4.4f;
        Box({x, 0.5f, z}, {i % 2 ? 2.5f : 0.5f, 1, i % 2 ? 0.5f : 2.5f}, "Obstacle", GameLayers::Obstacle);
    }
    auto prefab = Resources::Load<Prefab>("Prefabs/Enemy");
    if (!prefab) return nullptr;
    GameObject* guard = Instantiate(*prefab, Vector3{1.1f, 0, 0.3f}, Quaternion::Euler(0, 20, 0));
    auto* enemy = guard->GetComponent<Enemy>();
    enemy->SetEnabled(false);  // the guard stands still: the same rays every frame
    World::Get().Frame(0.02f);
    return enemy->fieldOfView.get();
}

void BM_FanMeshRebuild(benchmark::State& state) {
    FieldOfView* fov = BuildLevel();
    if (!fov) {
        state.SkipWithError("no guard prefab");
        return;
    }
    fov->RebuildFieldOfViewMesh();
    int rays = fov->lastRayCount();
    for (auto _ : state) {
        fov->RebuildFieldOfViewMesh();
        benchmark::DoNotOptimize(fov->viewMesh->vertices.data());
    }
    state.counters["rays"] = rays;
    state.counters["vertices"] = static_cast<double>(fov->viewMesh->vertices.size());
    World::Reset();
}

// The per-frame call for a guard that has neither moved nor turned among unmoved walls.
void BM_FanMeshUnchangedGuard(benchmark::State& state) {
    FieldOfView* fov = BuildLevel();
    if (!fov) {
        state.SkipWithError("no guard prefab");
        return;
    }
    fov->DrawFieldOfView();
    int before = fov->rebuildCount();
    for (auto _ : state) fov->DrawFieldOfView();
    state.counters["rebuilds"] = fov->rebuildCount() - before;
    World::Reset();
}

// The same rays (outline and edge refinements) as the rebuild, with nothing else.
void BM_FanMeshRaysOnly(benchmark::State& state) {
    FieldOfView* fov = BuildLevel();
    if (!fov) {
        state.SkipWithError("no guard prefab");
        return;
    }
    // Record the rebuild's ray angles by replaying its outline and bisections.
    std::vector<float> angles;
    int steps = Mathf::RoundToInt(fov->viewAngle * fov->meshResolution);
    float stepAngle = fov->viewAngle / static_cast<float>(steps);
    float base = fov->transform()->eulerAngles().y - fov->viewAngle / 2;
    ViewCastInfo old;
    for (int i = 0; i <= steps; ++i) {
        ViewCastInfo now = fov->ViewCast(base + stepAngle * static_cast<float>(i));
        angles.push_back(now.angle);
        if (i > 0 && (old.hit != now.hit ||
                      (old.hit && now.hit && std::fabs(old.dst - now.dst) > fov->edgeDstThreshold))) {
            float lo = old.angle, hi = now.angle;
            for (int k = 0; k < fov->edgeResolveIterations; ++k) {
                float mid = (lo + hi) / 2;
                ViewCastInfo c = fov->ViewCast(mid);
                angles.push_back(mid);
                bool nearSide = c.hit == old.hit && std::fabs(old.dst - c.dst) <= fov->edgeDstThreshold;
                (nearSide ? lo : hi) = mid;
            }
        }
        old = now;
    }
    Vector3 o = fov->transform()->position();
    float radius = fov->viewRadius;
    uint32_t mask = fov->obstacleMask;
    for (auto _ : state) {
        for (float a : angles) {
            RaycastHit hit;
            float r = a * Mathf::Deg2Rad;
            benchmark::DoNotOptimize(Physics::Raycast(o, {std::sin(r), 0, std::cos(r)}, hit, radius, mask));
        }
    }
    state.counters["rays"] = static_cast<double>(angles.size());
    World::Reset();
}

}  // namespace

BENCHMARK(BM_FanMeshRebuild);
BENCHMARK(BM_FanMeshRaysOnly);
BENCHMARK(BM_FanMeshUnchangedGuard);
BENCHMARK_MAIN();
