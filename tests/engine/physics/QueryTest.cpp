/*
 * Checks what rays, picks straight down and sphere overlaps report about colliders laid out over
 * the x-z plane. The fixture puts three boxes in a row along +x and runs one physics step; the
 * tests then query that row or add shapes of their own. Sideways rays and overlaps work on
 * footprints, so a ray can hit a box it would pass above, while heights matter to the downward
 * picks. Some tests query right after a change and others step first, so each Steps or Frame call
 * is part of what is being checked.
 */
#include <cmath>
#include <functional>

#include "PhysicsTestUtil.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"

using namespace nb;

namespace {

class QueryTest : public nbtest::PhysicsTest {
protected:
    void SetUp() override {
        // Must come first: it resets the world, which would take away boxes made before it.
        PhysicsTest::SetUp();
        // Along +x from the origin: a trigger at 3, a wall at 6 (Obstacle), a wall at 10 (IgnoreRaycast).
        Box("zone", {3, 0, 0}, {1, 1, 1}, true);
        Box("wall", {6, 0, 0}, {1, 2, 4}, false, nbtest::TestLayers::Obstacle);
        Box("hidden", {10, 0, 0}, {1, 1, 1}, false, Layers::IgnoreRaycast);
        Steps(1);
    }
};

TEST_F(QueryTest, AColliderSizedJustAfterItIsAddedIsHitAtThatSizeAtOnce) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));  // this frame has queried already
    // Placed and sized after AddComponent, as level code does; no physics step in between.
    auto* go = GameObject::Create("late");
    auto* box = go->AddComponent<BoxCollider>();
    go->transform()->SetPosition({0, 0, 5});
    // Centred on x 0, z 5, the box now covers x -3..3 and z 4.5..5.5, so a ray from z 0 along +z
    // meets it at 4.5.
    box->size = {6, 1, 1};
    ASSERT_TRUE(Physics::Raycast({2.5f, 0, 0}, {0, 0, 1}, hit)) << "x 2.5 is inside the 6-wide box only";
    EXPECT_EQ(hit.collider->gameObject()->name, "late");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    // Probes the other end: the sphere covers x -2.9..-2.7, just inside the left edge at -3. A
    // size of 1 also shows that the collider is listed once.
    EXPECT_EQ(Physics::OverlapSphere({-2.8f, 0, 5}, 0.1f).size(), 1u);
}

TEST_F(QueryTest, RaycastReturnsTheNearestHitWithPointNormalAndDistance) {
    RaycastHit hit;
    // The zone's top is at y 0.5, so this ray runs 1 above it and still has to hit.
    ASSERT_TRUE(Physics::Raycast({0, 1.5f, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "zone");  // triggers are hit
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 2.5f, 1e-4f);
    EXPECT_FLOAT_EQ(hit.point.y, 1.5f);  // the ray keeps its height
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
}

// One ray and its expected answer. The name and distance are compared only when a hit is both
// expected and returned, so the distance of a no-hit row is a filler.
struct RayCase {
    const char* what;
    Vector3 origin, dir;
    float maxDistance;
    uint32_t mask;
    const char* expect;  // null: no hit
    float distance;
};

// The wall's near face is at 5.5, so a length of 5.4 misses and 5.6 hits. Direction {2, -1, 0}
// must still give 5.5: y is dropped and the rest counts as a unit direction, otherwise the 2 would
// halve the distance. From x 6, inside the wall, the next face is at 9.5, which gives 3.5.
TEST_F(QueryTest, RaycastHonoursMaskLengthAndDirection) {
    const uint32_t walls = 1u << nbtest::TestLayers::Obstacle;
    const RayCase cases[] = {
        {"mask skips the trigger", {0, 0, 0}, {1, 0, 0}, INFINITY, walls, "wall", 5.5f},
        {"too short to reach", {0, 0, 0}, {1, 0, 0}, 5.4f, walls, nullptr, 0},
        {"just long enough", {0, 0, 0}, {1, 0, 0}, 5.6f, walls, "wall", 5.5f},
        {"default mask skips IgnoreRaycast",
         {8, 0, 0},
         {1, 0, 0},
         INFINITY,
         Layers::DefaultRaycastLayers,
         nullptr,
         0},
        {"all layers see it", {8, 0, 0}, {1, 0, 0}, INFINITY, Layers::AllLayers, "hidden", 1.5f},
        {"y of the direction is ignored", {0, 5, 0}, {2, -1, 0}, INFINITY, walls, "wall", 5.5f},
        {"pointing away", {0, 0, 0}, {-1, 0, 0}, INFINITY, Layers::AllLayers, nullptr, 0},
        {"origin inside a collider skips it",
         {6, 0, 0},
         {1, 0, 0},
         INFINITY,
         Layers::AllLayers,
         "hidden",
         3.5f},
        {"zero length", {0, 0, 0}, {1, 0, 0}, 0.0f, Layers::AllLayers, nullptr, 0},
        {"zero direction", {0, 0, 0}, {0, 0, 0}, INFINITY, Layers::AllLayers, nullptr, 0},
    };
    for (const RayCase& c : cases) {
        RaycastHit hit;
        bool got = Physics::Raycast(c.origin, c.dir, hit, c.maxDistance, c.mask);
        EXPECT_EQ(got, c.expect != nullptr) << c.what;
        // Both conditions are needed: after a miss there is no collider to read, and a null name
        // cannot be compared with a string.
        if (got && c.expect) {
            EXPECT_EQ(hit.collider->gameObject()->name, c.expect) << c.what;
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
        }
    }
}

TEST_F(QueryTest, RaycastAllListsEveryColliderNearestFirst) {
    // The default mask would leave out "hidden", which is on IgnoreRaycast, so all layers are
    // asked for.
    auto hits = Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, INFINITY, Layers::AllLayers);
    // Has to be an assertion that ends the test, since the lines below index three entries.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject()->name, "zone");
    EXPECT_EQ(hits[1].collider->gameObject()->name, "wall");
    EXPECT_EQ(hits[2].collider->gameObject()->name, "hidden");
}

TEST_F(QueryTest, AMovedColliderIsSeenByQueriesInTheSameFrame) {
    GameObject::Find("wall")->transform()->SetPosition({4.5f, 0, 0});
    // A quarter of the 0.02 step, so the move has to reach the queries without physics running.
    // The near face is now 4.5 - 0.5 = 4.0; a stale position would still answer 5.5.
    World::Get().Frame(0.005f);  // no physics step in this frame
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, INFINITY, 1u << nbtest::TestLayers::Obstacle));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
}

// The ground's top is at -0.05 + 0.05 = 0 and the crate's at 0.5 + 0.5 = 1, so the crate wins
// wherever both lie under the point. RaycastDown takes x and z: {0.5, 4.5} is within the crate's x
// -1..1 and z 3..5.
TEST_F(QueryTest, VerticalPickReturnsTheColliderWithTheHighestTop) {
    Box("ground", {0, -0.05f, 0}, {40, 0.1f, 40}, false, nbtest::TestLayers::Ground)->tag = "Ground";
    Box("crate", {0, 0.5f, 4}, {2, 1, 2});
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::RaycastDown({0.5f, 4.5f}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "crate");
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
    // With the crate's layer masked out, the lower collider at the same point is returned.
    ASSERT_TRUE(Physics::RaycastDown({0.5f, 4.5f}, hit, 1u << nbtest::TestLayers::Ground));
    EXPECT_EQ(hit.collider->gameObject()->name, "ground");
    ASSERT_TRUE(Physics::RaycastDown({-8, -8}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "ground");
    // A camera ray straight down is the same pick; its distance runs from the camera.
    ASSERT_TRUE(Physics::Raycast({0.5f, 20, 4.5f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "crate");
    // From y 20 down to the crate's top at 1.
    EXPECT_NEAR(hit.distance, 19.0f, 1e-4f);
    // The ground ends at 20 in x and z, so nothing lies under this point.
    EXPECT_FALSE(Physics::RaycastDown({100, 100}, hit));
}

TEST_F(QueryTest, OverlapSphereMeetsABoxAtItsEdgeAndCorner) {
    // "wall" spans x 5.5..6.5, z -2..2.
    struct Case {
        Vector3 centre;
        float radius;
        bool expect;
    } cases[] = {
        {{5.0f, 0, 0}, 0.51f, true},                                   // reaches over the left edge
        {{5.0f, 0, 0}, 0.49f, false},                                  // stops short of it
        {{5.0f, 0, 2.5f}, 0.71f, true},                                // corner at distance √0.5 ≈ 0.707
        {{5.0f, 0, 2.5f}, 0.70f, false}, {{6.0f, 0, 0}, 0.01f, true},  // wholly inside
    };
    // The edge is 5.5 - 5.0 = 0.5 from the first two centres. The corner case is off by 0.5 in
    // both x and z, so a test against the wall's bounds grown by the radius would wrongly accept
    // 0.70.
    for (const Case& c : cases) {
        auto hits = Physics::OverlapSphere(c.centre, c.radius, 1u << nbtest::TestLayers::Obstacle);
        EXPECT_EQ(!hits.empty(), c.expect) << c.centre.x << "," << c.centre.z << " r=" << c.radius;
    }
}

TEST_F(QueryTest, ScaleAndRotationShapeTheFootprint) {
    auto* go = Box("turned", {0, 0, -10}, {1, 1, 1});
    go->transform()->SetLocalScale({4, 1, 1});    // 4 wide along its own x
    go->transform()->SetEulerAngles({0, 90, 0});  // turned so its x runs along world z
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, -20}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "turned");
    // The 4-long side covers z -12..-8, so its near face is 8 from the start at -20. Without the
    // turn the face would be at -10.5 and the distance 9.5.
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0.6f, 0, -20}, {0, 0, 1}, hit, 30));  // only 1 wide in world x
}

}  // namespace

namespace {
// A collider set up at `at`, a change to it that leaves its object where it is, and a probe
// (relative to `at`) its footprint only reaches after the change.
struct Reshape {
    const char* what;
    // Adds the collider to the given object and returns it, so that the change can be applied to
    // the same one later.
    std::function<Collider*(GameObject*)> make;
    std::function<void(Collider*)> change;
    Vector3 probe;
};
}  // namespace

TEST_F(QueryTest, EveryShapeInputChangedAloneReshapesTheFootprintAtTheNextStep) {
    // The size is captured by value because the returned function runs after this call has ended.
    auto box = [](Vector3 size) {
        return [size](GameObject* go) {
            auto* b = go->AddComponent<BoxCollider>();
            b->size = size;
            return static_cast<Collider*>(b);
        };
    };
    auto capsule = [](int direction) {
        return [direction](GameObject* go) {
            auto* c = go->AddComponent<CapsuleCollider>();
            c->radius = 0.5f;
            c->height = 1.0f;
            c->direction = direction;
            return static_cast<Collider*>(c);
        };
    };
    const Reshape cases[] = {
        {"box size",
         box({1, 1, 1}),
         [](Collider* c) {
             // Half the width goes from 0.5 to 2, which takes in the probe at 1.8.
             static_cast<BoxCollider*>(c)->size = {4, 1, 1};
         },
         {1.8f, 0, 0}},
        {"sphere radius",
         [](GameObject* go) { return static_cast<Collider*>(go->AddComponent<SphereCollider>()); },
         [](Collider* c) { static_cast<SphereCollider*>(c)->radius = 2; },
         {1.5f, 0, 0}},
        {"capsule height",
         capsule(0),
         [](Collider* c) { static_cast<CapsuleCollider*>(c)->height = 5; },
         {2.2f, 0, 0}},
        {"capsule direction",
         capsule(1),
         [](Collider* c) {
             // With direction 0 the length of 4 lies along x and reaches 2, past the probe at 1.7.
             auto* k = static_cast<CapsuleCollider*>(c);
             k->height = 4;
             k->direction = 0;
         },
         {1.7f, 0, 0}},
        {"centre",
         box({1, 1, 1}),
         [](Collider* c) {
             c->center = {3, 0, 0};
         },
         {3, 0, 0}},
        {"parent's scale",
         box({1, 1, 1}),
         [](Collider* c) {
             // The collider's own fields and transform stay untouched; only the scale it inherits
             // widens it to a half width of 2.
             c->transform()->parent()->SetLocalScale({4, 1, 1});
         },
         {1.8f, 0, 0}},
        {"tilt",
         box({1, 4, 1}),
         [](Collider* c) {
             // A quarter turn about x lays the 4-high box along z, where it reaches 2.
             c->transform()->SetLocalEulerAngles({90, 0, 0});
         },
         {0, 0, 1.8f}},
    };
    int i = 0;
    for (const Reshape& r : cases) {
        // The world is not reset between cases, so each gets its own spot, 10 apart in z and clear
        // of the fixture's row.
        Vector3 at{0, 0, 20.0f + 10.0f * static_cast<float>(i++)};
        auto* parent = GameObject::Create("parent");
        parent->transform()->SetPosition(at);
        auto* go = GameObject::Create(r.what);
        // With false the child keeps its local placement and so sits at the parent's position,
        // which the probe is measured from.
        go->transform()->SetParent(parent->transform(), false);
        Collider* c = r.make(go);
        Steps(2);
        // Without this check a probe that was already covered would let the case pass with no
        // reshaping at all.
        ASSERT_TRUE(Physics::OverlapSphere(at + r.probe, 0.05f).empty()) << r.what << ": reached before";
        r.change(c);
        Steps(1);
        EXPECT_EQ(Physics::OverlapSphere(at + r.probe, 0.05f).size(), 1u) << r.what;
    }
}
