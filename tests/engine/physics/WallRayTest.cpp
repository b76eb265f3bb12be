// Nearest-hit rays against a stable set of layers are answered by a grid of those layers'
// shapes: it must give exactly the tree's answer, and follow every change to the shapes.
#include <box2d/box2d.h>

#include <cmath>
#include <cstring>
#include <random>

#include "PhysicsTestUtil.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayGrid.h"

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

// A fan answers every ray as Physics::Raycast does: before the walls' grid is built (the rays
// then go through the tree and count towards building it), after, for lengths no ray can
// have, and for a vertical direction (a pick).
TEST_F(WallRayTest, FanAnswersAsSingleRaysDo) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-10, 10);
    for (int i = 0; i < 30; ++i)
        Box("wall" + std::to_string(i), {u(rng), 0.5f, u(rng)}, {1.5f, 1, 0.4f}, false,
            nbtest::TestLayers::Obstacle)
            ->transform()
            ->SetRotation(Quaternion::Euler(0, u(rng) * 9, 0));
    Steps(1);
    const Vector3 eye{0.3f, 0.5f, -0.2f};
    const float lengths[] = {6.0f, INFINITY, 0.0f, NAN};
    int hits = 0;
    for (int round = 0; round < 3; ++round)  // the grid is built during the first round
        for (float len : lengths) {
            RayFan fan(eye, len, kWalls);
            for (int k = 0; k <= 40; ++k) {
                Vector3 d =
                    k == 40 ? Vector3{0, -1, 0} : Quaternion::Euler(0, k * 9.0f, 0) * Vector3::forward();
                RaycastHit a, b;
                uint64_t grid = PhysicsWorld::Get().gridRayCount();
                bool ha = fan.Cast(d, a);
                if (round > 0 && len > 0 && k < 40) {  // the grid answers the fan itself
                    EXPECT_EQ(PhysicsWorld::Get().gridRayCount(), grid + 1);
                }
                bool hb = Physics::Raycast(eye, d, b, len, kWalls);
                ASSERT_EQ(ha, hb) << "round " << round << " length " << len << " ray " << k;
                if (!ha) continue;
                ++hits;
                EXPECT_EQ(a.collider, b.collider);
                EXPECT_EQ(a.distance, b.distance);
                EXPECT_EQ(a.point, b.point);
                EXPECT_EQ(a.normal, b.normal);
            }
        }
    EXPECT_GT(hits, 60);
}

// The grid's own segment test against Box2D's, bit for bit, on turned and offset bodies:
// boxes, hulls of random points, and circles off their body's origin; rays at random, along
// and through edges and corners, from inside, and of zero length.
TEST(RayGridShapeTest, SegmentTestMatchesBox2dBitForBit) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1, 1);
    b2World world(b2Vec2(0, 0));
    std::vector<b2Fixture*> fixtures;
    for (int i = 0; i < 60; ++i) {
        b2BodyDef bd;
        bd.position.Set(u(rng) * 20, u(rng) * 20);
        bd.angle = i % 5 == 0 ? 0.0f : u(rng) * 3.2f;  // some unturned, as most walls are
        b2Body* body = world.CreateBody(&bd);
        b2FixtureDef fd;
        b2PolygonShape poly;
        b2CircleShape circle;
        switch (i % 3) {
            case 0:
                poly.SetAsBox(0.2f + std::fabs(u(rng)) * 3, 0.2f + std::fabs(u(rng)),
                              (i % 2 ? 1.0f : 0.0f) * b2Vec2(u(rng), u(rng)), u(rng) * (i % 2 ? 1.0f : 0.0f));
                fd.shape = &poly;
                break;
            case 1: {
                b2Vec2 v[8];
                for (b2Vec2& p : v) p.Set(u(rng) * 2, u(rng) * 2);
                poly.Set(v, 8);
                fd.shape = &poly;
                break;
            }
            default:
                circle.m_p.Set(u(rng), u(rng));
                circle.m_radius = 0.1f + std::fabs(u(rng)) * 2;
                fd.shape = &circle;
        }
        fixtures.push_back(body->CreateFixture(&fd));
    }
    auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    int hits = 0, rays = 0;
    auto check = [&](const b2Fixture* f, b2Vec2 p1, b2Vec2 p2) {
        ++rays;
        b2RayCastInput in;
        in.p1 = p1;
        in.p2 = p2;
        in.maxFraction = 1.0f;
        b2RayCastOutput want;
        bool wantHit = f->RayCast(&want, in, 0);
        float fraction = -1;
        b2Vec2 normal(0, 0);
        bool hit = nb::RayGrid::TestShape(f, 0, p1, p2, fraction, normal);
        ASSERT_EQ(hit, wantHit) << "ray " << rays;
        if (!hit) return;
        ++hits;
        EXPECT_TRUE(same(fraction, want.fraction) && same(normal.x, want.normal.x) &&
                    same(normal.y, want.normal.y))
            << "ray " << rays << ": " << fraction << " vs " << want.fraction;
    };
    for (const b2Fixture* f : fixtures) {
        const b2Transform& xf = f->GetBody()->GetTransform();
        b2Vec2 c = f->GetAABB(0).GetCenter();
        for (int k = 0; k < 300; ++k) {
            b2Vec2 a = c + 6.0f * b2Vec2(u(rng), u(rng)), b = c + 6.0f * b2Vec2(u(rng), u(rng));
            check(f, a, b);
            check(f, c, b);  // from inside
            check(f, a, c);
        }
        check(f, c, c);                                 // zero length
        check(f, c + b2Vec2(5, 0), c + b2Vec2(-5, 0));  // along the axes
        check(f, c + b2Vec2(0, -5), c + b2Vec2(0, 5));
        if (f->GetType() != b2Shape::e_polygon) continue;
        const auto* poly = static_cast<const b2PolygonShape*>(f->GetShape());
        for (int i = 0; i < poly->m_count; ++i) {
            b2Vec2 v0 = b2Mul(xf, poly->m_vertices[i]),
                   v1 = b2Mul(xf, poly->m_vertices[(i + 1) % poly->m_count]);
            b2Vec2 e = v1 - v0;
            check(f, v0 - 2.0f * e, v1 + 2.0f * e);  // along an edge's line
            check(f, v1 + 2.0f * e, v0 - 2.0f * e);
            check(f, v0 + 3.0f * b2Vec2(-e.y, e.x), v0);  // ending on a corner
            check(f, c, v0);                              // from inside out through a corner
            check(f, v0 - 0.5f * e + b2Vec2(-e.y, e.x), v0 - 0.5f * e - b2Vec2(-e.y, e.x));  // past a corner
        }
    }
    EXPECT_GT(hits, rays / 5);
}

}  // namespace
