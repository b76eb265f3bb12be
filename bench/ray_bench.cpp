// A guard's vision ray through the engine's query (the floor, 60 walls and 30 trigger
// sensors in the world, walls only in the mask) against a bare Box2D closest-hit ray cast
// among the same 60 walls and nothing else. The ratio is what the engine's query costs on
// top of the physics library's own.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace nb;

namespace {

struct WallSpec {
    float x, z, w, d;
};

// The 30 x 50 floor's short walls on a grid, leaving lanes between them.
std::vector<WallSpec> Walls() {
    std::vector<WallSpec> out;
    for (int i = 0; i < 60; ++i)
        out.push_back({-12.0f + static_cast<float>(i % 6) * 4.8f, -22.0f + static_cast<float>(i / 6) * 4.4f,
                       i % 2 ? 2.5f : 0.5f, i % 2 ? 0.5f : 2.5f});
    return out;
}

std::vector<Vector3> Directions() {
    std::vector<Vector3> dirs;
    for (int i = 0; i < 64; ++i)
        dirs.push_back(Quaternion::Euler(0, static_cast<float>(i) * 5.625f, 0) * Vector3::forward());
    return dirs;
}

constexpr int kFloorLayer = 7, kWallLayer = 4;  // as the game numbers them
constexpr float kReach = 15.0f;
const Vector3 kEye{1.1f, 1, 0.3f};

void BM_VisionRayAmong60Walls(benchmark::State& state) {
    World::Reset();
    Debug::SetEchoToStderr(false);
    auto* floor = GameObject::Create("Ground");
    floor->layer = kFloorLayer;
    floor->transform()->SetPosition({0, -0.1f, 0});
    floor->AddComponent<BoxCollider>()->size = {30, 0.2f, 50};
    for (const WallSpec& w : Walls()) {
        auto* go = GameObject::Create("Obstacle");
        go->layer = kWallLayer;
        go->transform()->SetPosition({w.x, 1, w.z});
        go->AddComponent<BoxCollider>()->size = {w.w, 2, w.d};
    }
    for (int i = 0; i < 30; ++i) {  // gems and guards' triggers scattered over the floor
        auto* go = GameObject::Create("Gem");
        go->transform()->SetPosition(
            {-13.0f + static_cast<float>(i % 6) * 5.1f, 0.5f, -21.0f + static_cast<float>(i / 6) * 9.0f});
        auto* s = go->AddComponent<SphereCollider>();
        s->radius = 0.4f;
        s->isTrigger = true;
    }
    World::Get().Frame(0.02f);
    std::vector<Vector3> dirs = Directions();
    size_t i = 0;
    uint32_t mask = 1u << kWallLayer;
    for (auto _ : state) {
        RaycastHit hit;
        benchmark::DoNotOptimize(Physics::Raycast(kEye, dirs[i++ & 63], hit, kReach, mask));
    }
    World::Reset();
}
BENCHMARK(BM_VisionRayAmong60Walls);

struct Closest : b2RayCastCallback {
    float fraction = 1;
    b2Fixture* fixture = nullptr;
    float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float fr) override {
        fixture = f;
        fraction = fr;
        return fr;
    }
};

void BM_Box2dClosestRay60Walls(benchmark::State& state) {
    b2World world(b2Vec2(0, 0));
    for (const WallSpec& w : Walls()) {
        b2BodyDef bd;
        bd.position.Set(w.x, w.z);
        b2Body* body = world.CreateBody(&bd);
        b2PolygonShape box;
        box.SetAsBox(w.w / 2, w.d / 2);
        body->CreateFixture(&box, 0);
    }
    std::vector<Vector3> dirs = Directions();
    size_t i = 0;
    b2Vec2 eye(kEye.x, kEye.z);
    for (auto _ : state) {
        Vector3 d = dirs[i++ & 63];
        Closest cb;
        world.RayCast(&cb, eye, eye + b2Vec2(d.x * kReach, d.z * kReach));
        benchmark::DoNotOptimize(cb.fixture);
    }
}
BENCHMARK(BM_Box2dClosestRay60Walls);

}  // namespace

BENCHMARK_MAIN();
