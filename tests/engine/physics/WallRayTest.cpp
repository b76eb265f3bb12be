// Nearest-hit rays against a stable set of layers are answered by a grid of those layers'
// shapes: it must give exactly the tree's answer, and follow every change to the shapes.
#include <cmath>
#include <random>

#include "PhysicsTestUtil.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

using namespace nb;

namespace {

constexpr uint32_t kWalls = 1u << nbtest::TestLayers::Obstacle;

class WallRayTest : public nbtest::PhysicsTest {
protected:
    // The nearest hit as the tree finds it (RaycastAll never uses the grid).
    static bool TreeNearest(Vector3 o, Vector3 d, float len, RaycastHit& hit) {
        auto all = Physics::RaycastAll(o, d, len, kWalls);
        if (all.empty()) return false;
        hit = all.front();
        return true;
    }
    // Makes sure the grid is built and answering.
    static void WarmUp() {
        for (int i = 0; i < 8; ++i) Physics::Raycast({0, 0, 0}, {1, 0, 0}, 1.0f, kWalls);
    }
};

TEST_F(WallRayTest, GridAnswersExactlyAsTheTreeDoes) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-12, 12);
    // Boxes of every aspect, turned, a few round pillars and capsules; sensors (pickups) on
    // other layers in the way.
    for (int i = 0; i < 40; ++i) {
        GameObject* w = Box("wall" + std::to_string(i), {u(rng), 0.5f, u(rng)},
                            {0.3f + std::fabs(u(rng)) / 3, 1, 0.3f + std::fabs(u(rng)) / 6}, false,
                            nbtest::TestLayers::Obstacle);
        w->transform()->SetRotation(Quaternion::Euler(0, u(rng) * 15, 0));
    }
    for (int i = 0; i < 8; ++i) {
        auto* p = GameObject::Create("pillar");
        p->layer = nbtest::TestLayers::Obstacle;
        p->transform()->SetPosition({u(rng), 0.5f, u(rng)});
        if (i % 2)
            p->AddComponent<SphereCollider>()->radius = 0.6f;
        else
            p->AddComponent<CapsuleCollider>()->radius = 0.4f;
    }
    for (int i = 0; i < 20; ++i)
        Box("sensor", {u(rng), 0.5f, u(rng)}, {1, 1, 1}, true, nbtest::TestLayers::Pickup);
    Steps(1);
    WarmUp();
    uint64_t gridBefore = PhysicsWorld::Get().gridRayCount();

    const float lengths[] = {0.5f, 3.0f, 15.0f, INFINITY};
    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
        Vector3 o{u(rng), 0.5f, u(rng)};
        float a = u(rng) * 15;
        Vector3 d = Quaternion::Euler(0, a, 0) * Vector3::forward();
        if (i % 50 == 0) d = {1, 0, 0};  // along the grid's rows and columns too
        if (i % 50 == 1) d = {0, 0, -1};
        float len = lengths[i % 4];
        RaycastHit g, t;
        bool gh = Physics::Raycast(o, d, g, len, kWalls);
        bool th = TreeNearest(o, d, len, t);
        ASSERT_EQ(gh, th) << "ray " << i;
        if (!gh) continue;
        ++hits;
        EXPECT_EQ(g.distance, t.distance) << "ray " << i;
        EXPECT_EQ(g.point.x, t.point.x) << "ray " << i;
        EXPECT_EQ(g.point.z, t.point.z) << "ray " << i;
        EXPECT_EQ(g.normal.x, t.normal.x) << "ray " << i;
        EXPECT_EQ(g.normal.z, t.normal.z) << "ray " << i;
    }
    EXPECT_GT(hits, 500);
    EXPECT_EQ(PhysicsWorld::Get().gridRayCount() - gridBefore, 2000u);
}

TEST_F(WallRayTest, GridFollowsWallsMovedAddedAndRemoved) {
    GameObject* near = Box("near", {3, 0.5f, 0}, {1, 1, 4}, false, nbtest::TestLayers::Obstacle);
    Box("far", {8, 0.5f, 0}, {1, 1, 4}, false, nbtest::TestLayers::Obstacle);
    Steps(1);
    WarmUp();
    auto distance = [] {
        RaycastHit hit;
        return Physics::Raycast({0, 0.5f, 0}, {1, 0, 0}, hit, 20, kWalls) ? hit.distance : -1.0f;
    };
    EXPECT_NEAR(distance(), 2.5f, 1e-4f);

    near->transform()->SetPosition({5, 0.5f, 0});  // moved
    Steps(1);
    WarmUp();
    EXPECT_NEAR(distance(), 4.5f, 1e-4f);

    Box("new", {1.5f, 0.5f, 0}, {1, 1, 4}, false, nbtest::TestLayers::Obstacle);  // added
    Steps(1);
    WarmUp();
    EXPECT_NEAR(distance(), 1.0f, 1e-4f);

    Destroy(GameObject::Find("new"));  // removed: the grid must not keep it
    Destroy(near);
    Steps(1);
    WarmUp();
    EXPECT_NEAR(distance(), 7.5f, 1e-4f);

    GameObject::Find("far")->layer = 0;  // off the layers asked for
    Steps(1);
    WarmUp();
    EXPECT_EQ(distance(), -1.0f);
}

}  // namespace
