#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include "engine/nav/CrowdSystem.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/PlanarMath.h"
#include "engine/scene/Layers.h"
#include "tests/engine/physics/PhysicsTestUtil.h"

using namespace nb;

namespace {

// A 20 × 20 floor with a wall across the middle (x -6..6 at z 0, 1 thick).
class NavTest : public nbtest::PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Box("ground", {0, -0.1f, 0}, {20, 0.2f, 20})->tag = "Ground";
        Box("wall", {0, 1, 0}, {12, 2, 1}, false, nbtest::TestLayers::Obstacle)->tag = "Obstacle";
        ASSERT_TRUE(NavMesh::BuildFromScene(0.5f));
    }
    NavMeshAgent* Agent(Vector3 at) {
        auto* go = GameObject::Create("agent");
        go->transform()->SetPosition(at);
        auto* a = go->AddComponent<NavMeshAgent>();
        a->speed = 4;
        a->acceleration = 40;
        return a;
    }
    static bool InsideWall(Vector3 p) { return std::fabs(p.x) < 6.0f && std::fabs(p.z) < 0.5f; }
};

TEST_F(NavTest, AnAgentWalksAroundAWallUntilItsRemainingDistanceIsTheStoppingDistance) {
    NavMeshAgent* a = Agent({0, 0, -5});
    a->stoppingDistance = 0.5f;
    ASSERT_TRUE(a->SetDestination({0, 0, 5}));
    EXPECT_TRUE(a->hasPath());
    ASSERT_GE(a->pathCorners().size(), 3u);  // around an end of the wall, not straight through
    float start = a->remainingDistance();
    EXPECT_GT(start, 13.0f);  // the straight line would be 10
    float last = start;
    int frames = 0;
    bool crossed = false;
    while (frames < 600 && a->remainingDistance() > a->stoppingDistance) {
        World::Get().Frame(0.02f);
        ++frames;
        crossed |= InsideWall(a->transform()->position());
        EXPECT_LE(a->remainingDistance(), last + 0.05f);
        last = a->remainingDistance();
    }
    EXPECT_FALSE(crossed);
    EXPECT_LT(frames, 600);
    EXPECT_LE(a->remainingDistance(), 0.5f + 1e-4f);
    Vector3 p = a->transform()->position();
    EXPECT_NEAR(Vector3::Distance({p.x, 0, p.z}, {0, 0, 5}), 0.5f, 0.15f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);  // the transform's height is kept
    Steps(5);
    EXPECT_LT(a->velocity().magnitude(), 1e-3f);  // stopped at the stopping distance
}

// A new destination's corners are the path from where the agent stood when it was sent there,
// whatever happens before they are read.
TEST_F(NavTest, ADestinationsCornersAreThePathFromWhereTheAgentStoodWhenSent) {
    const Vector3 start{-8, 0, -5}, goal{0, 0, 5}, other{8, 0, -8};
    struct Case {
        const char* name;
        std::function<void(NavMeshAgent*)> then;
        Vector3 end;  // of the expected path from start; NaN: no corners
    };
    const float none = NAN;
    std::vector<Case> cases = {
        {"read at once", [](NavMeshAgent*) {}, goal},
        {"moved before read",
         [](NavMeshAgent* a) {
             a->transform()->SetPosition({5, 0, -3});
         },
         goal},
        {"sent again", [&](NavMeshAgent* a) { ASSERT_TRUE(a->SetDestination(other)); }, other},
        {"path reset", [](NavMeshAgent* a) { a->ResetPath(); }, {none, 0, 0}},
        {"disabled", [](NavMeshAgent* a) { a->SetEnabled(false); }, {none, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshAgent* a = Agent(start);
        NavMeshPath want;
        if (!std::isnan(c.end.x)) {
            ASSERT_TRUE(NavMesh::CalculatePath(start, c.end, want));
        }
        ASSERT_TRUE(a->SetDestination(goal));
        c.then(a);
        ASSERT_EQ(a->pathCorners().size(), want.corners.size());
        for (size_t i = 0; i < want.corners.size(); ++i)
            EXPECT_EQ(Vector3::Distance(a->pathCorners()[i], want.corners[i]), 0.0f) << i;
        EXPECT_FLOAT_EQ(a->remainingDistance(), a->hasPath() ? want.length() : 0.0f);
        DestroyImmediate(a->gameObject());
    }
}

TEST_F(NavTest, IsStoppedHaltsTheAgentAndKeepsItsPath) {
    NavMeshAgent* a = Agent({-8, 0, -5});
    ASSERT_TRUE(a->SetDestination({-8, 0, 5}));
    Steps(20);
    a->SetIsStopped(true);
    Vector3 held = a->transform()->position();
    Steps(20);
    EXPECT_EQ(a->transform()->position(), held);
    EXPECT_EQ(a->velocity(), Vector3::zero());
    EXPECT_TRUE(a->hasPath());
    EXPECT_GT(a->remainingDistance(), 1.0f);
    a->SetIsStopped(false);
    Steps(20);
    EXPECT_GT(a->transform()->position().z, held.z + 1.0f);
}

TEST_F(NavTest, ASpeedChangeTakesEffectAtTheNextUpdate) {
    NavMeshAgent* a = Agent({-8, 0, -8});
    ASSERT_TRUE(a->SetDestination({-8, 0, 8}));
    Steps(15);
    EXPECT_NEAR(a->velocity().magnitude(), 4.0f, 0.2f);
    a->speed = 1.5f;
    Steps(10);
    EXPECT_NEAR(a->velocity().magnitude(), 1.5f, 0.1f);
}

TEST_F(NavTest, TheBodyTurnsTowardsItsMotionAtAngularSpeed) {
    NavMeshAgent* a = Agent({-8, 0, 5});  // facing +z, walking towards +x
    a->angularSpeed = 90;
    ASSERT_TRUE(a->SetDestination({8, 0, 5}));
    Steps(10);  // 0.2 s at 90°/s
    EXPECT_NEAR(planar::YawDegrees(a->transform()->rotation()), 18.0f, 1.0f);
    Steps(60);
    EXPECT_NEAR(planar::YawDegrees(a->transform()->rotation()), 90.0f, 1.0f);
}

TEST_F(NavTest, AnAgentFollowsItsTransformWhenSomethingElseMovesIt) {
    NavMeshAgent* a = Agent({-8, 0, -8});
    ASSERT_TRUE(a->SetDestination({-8, 0, 8}));
    Steps(5);
    a->transform()->SetPosition({8, 0, -8});  // a teleport
    Steps(5);
    EXPECT_GT(a->transform()->position().x, 7.5f);
    EXPECT_GT(a->transform()->position().z, -8.0f);  // walking on from the new spot
}

// Turned agents are taken up again where they stand without leaving the crowd; the crowd must
// then move everyone exactly as when they are removed and added again. The scene mixes guards
// turning in place next to walkers going past them, a stopped one turned while nudged, one
// that turns and then walks off and back, and an early agent disabled midway (its free slot
// below the others makes them move slots when removed and added).
TEST_F(NavTest, TurningAgentsInPlaceMovesTheCrowdAsRemovingAndAddingThemDoes) {
    struct Frame {
        std::vector<uint32_t> bits;
    };
    auto run = [&](bool inPlace) {
        CrowdSystem::Get().SetRetakeInPlace(inPlace);
        std::vector<NavMeshAgent*> a;
        const Vector3 at[] = {{-9, 0, -9}, {-3, 0, -3},  {-2.2f, 0, -3}, {3, 0, -2}, {-8, 0, 3},
                              {5, 0, 5},   {6, 0, 5.8f}, {0, 0, -8},     {1, 0, 8}};
        for (Vector3 p : at) a.push_back(Agent(p));
        a[3]->SetIsStopped(true);
        std::vector<Frame> out;
        for (int f = 0; f < 240; ++f) {
            if (f == 0) {
                a[4]->SetDestination({8, 0, 3});    // walks past the turners at z 3 .. 5
                a[7]->SetDestination({-3, 0, -3});  // into the pair turning at (-3, -3)
                a[8]->SetDestination({5, 0, 5});    // into the pair turning at (5, 5)
            }
            if (f == 30) a[0]->SetEnabled(false);  // frees the first slot
            if (f == 60) a[5]->SetDestination({5, 0, 9});
            if (f == 120) a[5]->SetDestination({5, 0, 5});
            if (f == 150) a[3]->transform()->SetPosition({3.2f, 0, -2});  // a stopped one pushed
            for (int i : {1, 2, 3, 5, 6}) a[i]->transform()->Rotate({0, 3.0f + static_cast<float>(i), 0});
            Steps(1);
            Frame fr;
            for (NavMeshAgent* g : a) {
                Vector3 p = g->transform()->position(), v = g->velocity();
                for (float x : {p.x, p.z, v.x, v.z}) {
                    uint32_t u;
                    std::memcpy(&u, &x, sizeof u);
                    fr.bits.push_back(u);
                }
            }
            out.push_back(fr);
        }
        for (NavMeshAgent* g : a) DestroyImmediate(g->gameObject());
        CrowdSystem::Get().Clear();
        return out;
    };
    uint64_t before = CrowdSystem::Get().retakes();
    std::vector<Frame> inPlace = run(true);
    uint64_t retakes = CrowdSystem::Get().retakes() - before;
    std::vector<Frame> readded = run(false);
    EXPECT_EQ(CrowdSystem::Get().retakes() - before, retakes);
    CrowdSystem::Get().SetRetakeInPlace(true);
    EXPECT_GT(retakes, 400u);  // the turners were taken up in place, frame after frame
    ASSERT_EQ(inPlace.size(), readded.size());
    for (size_t f = 0; f < inPlace.size(); ++f) ASSERT_EQ(inPlace[f].bits, readded[f].bits) << "frame " << f;
    // The scene moved: the walkers walked, and the turners were pushed aside at least once.
    EXPECT_NE(inPlace.front().bits, inPlace.back().bits);
}

// Destinations sent several times in one frame are found on the mesh when next needed. The
// crowd must then move everyone exactly as when each one is read back at once: agents sent two
// or three times a frame, some stopped, started, teleported, warped, reset or disabled right
// after being sent, and some sent off the floor (found at once).
TEST_F(NavTest, DestinationsSentSeveralTimesAFrameMoveTheCrowdAsWhenEachIsReadAtOnce) {
    auto run = [&](bool readAtOnce) {
        std::vector<NavMeshAgent*> a;
        for (int i = 0; i < 8; ++i) a.push_back(Agent({-8.0f + 2.2f * static_cast<float>(i), 0, -6}));
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> u(-9.5f, 9.5f);
        std::vector<uint32_t> bits;
        auto keep = [&bits](float x) {
            uint32_t b;
            std::memcpy(&b, &x, sizeof b);
            bits.push_back(b);
        };
        for (int f = 0; f < 150; ++f) {
            for (size_t i = 0; i < a.size(); ++i) {
                int sends = static_cast<int>(rng() % 4);
                for (int k = 0; k < sends; ++k) {
                    bool off = rng() % 10 == 0;
                    Vector3 to = off ? Vector3{40, 0, u(rng)} : Vector3{u(rng), 0, u(rng)};
                    a[i]->SetDestination(to);
                    if (readAtOnce) (void)a[i]->destination();
                    switch (rng() % 24) {
                        case 0:
                            a[i]->SetIsStopped(!a[i]->isStopped());
                            break;
                        case 1:  // the corners still to come start where it was sent from
                            a[i]->transform()->SetPosition({u(rng), 0, u(rng)});
                            keep(a[i]->remainingDistance());
                            break;
                        case 2:
                            a[i]->Warp({u(rng), 0, u(rng)});
                            break;
                        case 3:
                            a[i]->ResetPath();
                            break;
                        case 4:
                            a[i]->SetEnabled(false);
                            break;
                        default:
                            break;
                    }
                }
                if (!a[i]->enabled() && rng() % 3 == 0) a[i]->SetEnabled(true);
            }
            Steps(1);
            for (NavMeshAgent* g : a) {
                Vector3 p = g->transform()->position(), v = g->velocity(), d = g->destination();
                for (float x : {p.x, p.z, v.x, v.z, d.x, d.z}) keep(x);
                bits.push_back(g->hasPath());
            }
        }
        for (NavMeshAgent* g : a) DestroyImmediate(g->gameObject());
        CrowdSystem::Get().Clear();
        return bits;
    };
    uint64_t before = CrowdSystem::Get().sendsReplaced();
    std::vector<uint32_t> atOnce = run(true);
    EXPECT_EQ(CrowdSystem::Get().sendsReplaced(), before);
    std::vector<uint32_t> late = run(false);
    EXPECT_GT(CrowdSystem::Get().sendsReplaced() - before, 300u);  // replaced before being found
    ASSERT_EQ(atOnce.size(), late.size());
    for (size_t i = 0; i < atOnce.size(); ++i) ASSERT_EQ(atOnce[i], late[i]) << "record " << i;
    // The scene moved: agents walked between the frames.
    EXPECT_NE(std::vector<uint32_t>(late.begin(), late.begin() + 56),
              std::vector<uint32_t>(late.end() - 56, late.end()));
}

// While the crowd steers an agent, its corners come from the crowd's corridor when first read,
// and the distance checks do without them while the end is plainly farther: the answers must
// be those of corners read at once, at every point of a walk round the wall, and after the
// agent leaves the crowd (teleported off the mesh) before they were read.
TEST_F(NavTest, CornersReadLateAndDistanceChecksAgreeWithCornersReadAtOnce) {
    const float within[] = {0.0f, 0.005f, 0.05f, 0.3f, 1.0f, 4.0f, 12.0f, 40.0f};
    NavMeshAgent* a = Agent({-8, 0, -5});
    ASSERT_TRUE(a->SetDestination({0, 0, 5}));
    int checked = 0;
    for (int f = 0; f < 400 && a->hasPath(); ++f) {
        Steps(1);
        if (!a->hasPath()) break;
        if (f == 40) {  // sent elsewhere on the way: the corridor ends somewhere else from now on
            ASSERT_TRUE(a->SetDestination({8, 0, -8}));
            Steps(1);
        }
        bool answers[std::size(within)];
        for (size_t i = 0; i < std::size(within); ++i) answers[i] = a->RemainingWithin(within[i]);
        float rem = a->remainingDistance();
        for (size_t i = 0; i < std::size(within); ++i)
            ASSERT_EQ(answers[i], rem <= within[i])
                << "frame " << f << ", within " << within[i] << ", " << rem;
        ++checked;
    }
    EXPECT_FALSE(a->hasPath());  // walked to the end
    EXPECT_GT(checked, 50);
    DestroyImmediate(a->gameObject());

    // Just sent: the corners are still a search from where the agent stands, near and far, round
    // the wall, and from 2.5 m off the floor's edge (too far for the search to start: the
    // corners are then the two points).
    struct Sent {
        Vector3 from, to;
    };
    const Sent sent[] = {{{-8, 0, -5}, {0, 0, 5}},    {{-8, 0, -5}, {-8, 0, -5.04f}},
                         {{2, 0, -3}, {2.2f, 0, -3}}, {{5, 0, 3}, {5, 0, -3}},
                         {{12, 0, 4}, {8, 0, 4}},     {{12, 0, 4}, {12, 0, 4.5f}},
                         {{-3, 0, 8}, {-3.03f, 0, 8}}};
    for (const Sent& c : sent) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.z << " to " << c.to.x << "," << c.to.z);
        NavMeshAgent* b = Agent(c.from);
        Steps(1);
        b->transform()->SetPosition(c.from);  // where the crowd took it up, or where it was put
        ASSERT_TRUE(b->SetDestination(c.to));
        bool answers[std::size(within)];
        for (size_t i = 0; i < std::size(within); ++i) answers[i] = b->RemainingWithin(within[i]);
        float rem = b->remainingDistance();
        for (size_t i = 0; i < std::size(within); ++i)
            EXPECT_EQ(answers[i], rem <= within[i]) << within[i] << ", " << rem;
        DestroyImmediate(b->gameObject());
    }

    std::vector<Vector3> atOnce;
    for (bool late : {false, true}) {
        NavMeshAgent* b = Agent({-8, 0, -5});
        ASSERT_TRUE(b->SetDestination({0, 0, 5}));
        Steps(10);
        if (!late) atOnce = b->pathCorners();
        b->transform()->SetPosition({60, 0, 60});  // off the mesh: the crowd lets it go, path kept
        Steps(1);
        EXPECT_FALSE(b->isOnNavMesh());
        ASSERT_TRUE(b->hasPath());
        if (late) {
            ASSERT_EQ(b->pathCorners().size(), atOnce.size());
            for (size_t i = 0; i < atOnce.size(); ++i)
                EXPECT_EQ(Vector3::Distance(b->pathCorners()[i], atOnce[i]), 0.0f) << i;
        }
        DestroyImmediate(b->gameObject());
    }
    EXPECT_GE(atOnce.size(), 3u);
}

// A destination on another floor, out of reach: the search stops at the edge of the agent's
// own floor, so how far the destination lies says nothing about the corners' length.
TEST_F(NavTest, ADistanceCheckTowardsAFloorOutOfReachMeasuresTheCorners) {
    Box("island", {17, -0.1f, 0}, {6, 0.2f, 20})->tag = "Ground";
    ASSERT_TRUE(NavMesh::BuildFromScene(0.5f));
    NavMeshAgent* a = Agent({9.2f, 0, 0});
    Steps(1);
    ASSERT_TRUE(a->SetDestination({17, 0, 0}));
    bool near = a->RemainingWithin(1.0f), none = a->RemainingWithin(0.1f);
    float rem = a->remainingDistance();
    EXPECT_LT(rem, 1.0f);  // to the edge of this floor
    EXPECT_EQ(near, rem <= 1.0f);
    EXPECT_EQ(none, rem <= 0.1f);
}

TEST_F(NavTest, AnInactiveAgentRefusesDestinations) {
    NavMeshAgent* a = Agent({-8, 0, -8});
    a->gameObject()->SetActive(false);
    EXPECT_FALSE(a->SetDestination({-8, 0, 8}));
    EXPECT_FALSE(a->hasPath());
    a->gameObject()->SetActive(true);
    EXPECT_TRUE(a->SetDestination({-8, 0, 8}));
}

TEST_F(NavTest, ADestinationOffTheMeshGoesToTheNearestPointOnIt) {
    NavMeshAgent* a = Agent({-8, 0, -8});
    ASSERT_TRUE(a->SetDestination({0, 0, 0.2f}));            // inside the wall
    EXPECT_NEAR(std::fabs(a->destination().z), 1.0f, 0.3f);  // wall face 0.5 + radius 0.5
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({30, 0, 0}, hit, 25));
    EXPECT_NEAR(hit.position.x, 9.5f, 0.3f);  // the floor's rim less the radius
    EXPECT_FALSE(NavMesh::SamplePosition({30, 0, 0}, hit, 5));
}

TEST_F(NavTest, ReachingTheEndClearsThePath) {
    NavMeshAgent* a = Agent({-8, 0, -8});
    ASSERT_TRUE(a->SetDestination({-8, 0, -6}));
    Steps(150);
    EXPECT_FALSE(a->hasPath());
    EXPECT_FLOAT_EQ(a->remainingDistance(), 0.0f);
    EXPECT_NEAR(a->transform()->position().z, -6.0f, 0.06f);
}

TEST_F(NavTest, BakesAreCachedByGeometry) {
    int before = NavMesh::bakeCount();
    auto again = NavMesh::BuildFromScene(0.5f);
    EXPECT_EQ(NavMesh::bakeCount(), before);
    EXPECT_EQ(again.get(), NavMesh::active());
    GameObject::Find("wall")->transform()->SetPosition({0, 1, 3});
    NavMesh::BuildFromScene(0.5f);
    EXPECT_EQ(NavMesh::bakeCount(), before + 1);
}

TEST_F(NavTest, AStaleMeshIsRebuiltWhenANewLevelArrives) {
    DestroyImmediate(GameObject::Find("ground"));
    DestroyImmediate(GameObject::Find("wall"));
    Box("ground2", {50, -0.1f, 0}, {10, 0.2f, 10})->tag = "Ground";
    NavMeshAgent* a = Agent({50, 0, 0});
    ASSERT_TRUE(a->SetDestination({53, 0, 3}));
    EXPECT_GT(NavMesh::active()->floorY(), -0.01f);
    Steps(100);
    EXPECT_NEAR(a->transform()->position().x, 53.0f, 0.1f);
}

TEST_F(NavTest, ASceneBakeTakesItsFloorsWallsAndRadiusFromTheDefinition) {
    // The game's names, not the engine's: "Ground" and "Obstacle" mean nothing to this bake.
    DestroyImmediate(GameObject::Find("ground"));
    DestroyImmediate(GameObject::Find("wall"));
    Box("deck", {0, -0.1f, 0}, {20, 0.2f, 20})->tag = "Deck";
    Box("ramp", {5, -0.1f, 15}, {10, 0.2f, 10})->tag = "Ramp";
    Box("crate", {0, 1, 0}, {12, 2, 1})->tag = "Crate";
    Box("ignored", {-5, -0.1f, 15}, {10, 0.2f, 10})->tag = "Ground";
    NavMesh::SetBakeDefinition({{"Deck", "Ramp"}, {"Crate"}, 0.75f});
    auto mesh = NavMesh::BuildFromScene();
    ASSERT_TRUE(mesh);
    EXPECT_FLOAT_EQ(mesh->agentRadius(), 0.75f);
    NavMeshHit hit;
    EXPECT_TRUE(mesh->Sample({5, 0, 15}, hit, 0.1f)) << "the second walkable tag is floor too";
    EXPECT_FALSE(mesh->Sample({-7, 0, 17}, hit, 0.1f)) << "a tag the definition does not name is not";
    NavMeshPath path;
    ASSERT_TRUE(mesh->FindPath({0, 0, -5}, {0, 0, 5}, path));
    EXPECT_GE(path.corners.size(), 3u) << "the crate is a wall";

    // The main floor is the first walkable tag: losing the ramp leaves the mesh in use.
    DestroyImmediate(GameObject::Find("ramp"));
    EXPECT_FALSE(NavMesh::activeIsStale());
    DestroyImmediate(GameObject::Find("deck"));
    EXPECT_TRUE(NavMesh::activeIsStale());
}

TEST_F(NavTest, WithoutWalkableTagsASceneBakeFindsNoFloorAndSaysWhy) {
    std::vector<std::string> warnings;
    int id = Debug::AddListener([&](LogType t, const std::string& m, const std::string&) {
        if (t == LogType::Warning) warnings.push_back(m);
    });
    NavMesh::SetBakeDefinition({});
    EXPECT_EQ(NavMesh::BuildFromScene(), nullptr);
    EXPECT_EQ(NavMesh::active(), nullptr);
    EXPECT_FALSE(NavMesh::SceneHasFloor());
    Debug::RemoveListener(id);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("no walkable tags"), std::string::npos) << warnings[0];
}

TEST_F(NavTest, AFailedQuerySaysWhy) {
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        Vector3 from, to;
        NavFailure failure;
    } paths[] = {
        {"start beyond the start reach",
         {0, 0, 10 + NavMesh::kStartReach + 1},
         {0, 0, 5},
         NavFailure::StartOffMesh},
        {"not a number", {nan, 0, 0}, {0, 0, 5}, NavFailure::InvalidInput},
        {"infinite end", {0, 0, -5}, {INFINITY, 0, 0}, NavFailure::InvalidInput},
    };
    for (const Case& c : paths) {
        NavMeshPath path;
        EXPECT_FALSE(NavMesh::CalculatePath(c.from, c.to, path)) << c.what;
        EXPECT_EQ(path.failure, c.failure) << c.what;
        EXPECT_TRUE(path.corners.empty()) << c.what;
    }
    NavMeshPath ok;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, ok));
    EXPECT_EQ(ok.failure, NavFailure::None);

    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 12}, hit, 1.0f));
    EXPECT_EQ(hit.failure, NavFailure::OffMesh);
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, nan));
    EXPECT_EQ(hit.failure, NavFailure::InvalidInput);

    NavMesh::SetActive(nullptr);
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, ok));
    EXPECT_EQ(ok.failure, NavFailure::NoMesh);
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, -5}, hit, 1.0f));
    EXPECT_EQ(hit.failure, NavFailure::NoMesh);
    EXPECT_STREQ(NavFailureText(NavFailure::NoMesh), "there is no navigation mesh");
}

TEST_F(NavTest, AnAgentSaysWhyItCannotGoAndWarnsOncePerReason) {
    std::vector<std::string> warnings;
    int id = Debug::AddListener([&](LogType t, const std::string& m, const std::string&) {
        if (t == LogType::Warning) warnings.push_back(m);
    });
    NavMeshAgent* stranded = Agent({40, 0, 40});  // far off the 20 x 20 floor
    stranded->gameObject()->name = "stranded";
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(stranded->SetDestination({0, 0, 5}));
    EXPECT_EQ(stranded->lastFailure(), NavFailure::StartOffMesh);
    EXPECT_FALSE(stranded->Warp({40, 0, 40}));
    EXPECT_EQ(stranded->lastFailure(), NavFailure::OffMesh);
    ASSERT_EQ(warnings.size(), 2u) << "one warning per new reason, not one per call";
    EXPECT_NE(warnings[0].find("'stranded': SetDestination failed: the start is off the mesh"),
              std::string::npos)
        << warnings[0];

    ASSERT_TRUE(stranded->Warp({0, 0, -5}));
    EXPECT_EQ(stranded->lastFailure(), NavFailure::None);
    EXPECT_TRUE(stranded->SetDestination({0, 0, 5}));

    stranded->SetEnabled(false);
    EXPECT_FALSE(stranded->SetDestination({0, 0, 5}));
    EXPECT_EQ(stranded->lastFailure(), NavFailure::Inactive);
    EXPECT_EQ(warnings.size(), 2u) << "asking while inactive is not worth a warning";
    Debug::RemoveListener(id);
}

// Two floors for the nearest-polygon tests: one cut into many polygons by pillars, a big block
// and a slanted wall; and a cross of a straight strip and a diagonal one, whose polygons'
// bounds cover points that lie nearer the straight strip.
struct NearestFloor {
    std::vector<NavMesh::Box> walkable, walls;
    float spread;  // points are drawn in [-spread, spread]^2
};
std::vector<NearestFloor> NearestFloors() {
    std::vector<NearestFloor> floors(2);
    floors[0].walkable = {NavMesh::Box::Axis({0, -0.1f, 0}, {40, 0.2f, 40})};
    for (int x = -16; x <= 16; x += 4)
        for (int z = -16; z <= 16; z += 4)
            if ((x + z) % 8 == 0)
                floors[0].walls.push_back(NavMesh::Box::Axis({x + 0.3f * z / 16, 1, float(z)}, {1, 2, 1.5f}));
    floors[0].walls.push_back(NavMesh::Box::Axis({9, 1, -9}, {7, 2, 7}));
    floors[0].walls.push_back({{{-14, 6}, {-13, 5}, {-3, 15}, {-4, 16}}, 0, 2});
    floors[0].spread = 25;
    floors[1].walkable = {NavMesh::Box::Axis({0, -0.1f, 0}, {24, 0.2f, 2}),
                          {{{-12, -13}, {-10, -13}, {12, 11}, {10, 11}}, -0.2f, 0}};
    floors[1].spread = 12;
    return floors;
}

// The nearest polygon over a level-wide reach, against every polygon of the mesh measured one
// by one.
TEST(NavNearest, AWideReachFindsTheSamePolygonAsMeasuringEveryOne) {
    std::vector<NearestFloor> floors = NearestFloors();
    for (size_t f = 0; f < floors.size(); ++f) {
        SCOPED_TRACE(f);
        World::Reset();
        auto mesh = NavMesh::Bake(floors[f].walkable, floors[f].walls, 0.5f);
        ASSERT_NE(mesh, nullptr);
        const dtNavMesh* dm = mesh->detourMesh();
        const dtMeshTile* tile = dm->getTile(0);
        dtPolyRef base = dm->getPolyRefBase(tile);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(-floors[f].spread, floors[f].spread);
        int unique = 0;
        for (int i = 0; i < 400; ++i) {
            Vector3 p{u(rng), 0, u(rng)};
            float q[3] = {p.x, mesh->floorY(), p.z};
            float best = INFINITY, second = INFINITY;
            dtPolyRef bestRef = 0;
            for (int k = 0; k < tile->header->polyCount; ++k) {
                float cp[3];
                ASSERT_TRUE(
                    dtStatusSucceed(mesh->query()->closestPointOnPoly(base | dtPolyRef(k), q, cp, nullptr)));
                float d = (cp[0] - q[0]) * (cp[0] - q[0]) + (cp[2] - q[2]) * (cp[2] - q[2]);
                if (d < best) {
                    second = best;
                    best = d;
                    bestRef = base | dtPolyRef(k);
                } else if (d < second) {
                    second = d;
                }
            }
            Vector3 on;
            uint32_t ref = mesh->Nearest(p, 1e4f, on);
            ASSERT_NE(ref, 0u) << p.x << "," << p.z;
            float d = (on.x - p.x) * (on.x - p.x) + (on.z - p.z) * (on.z - p.z);
            EXPECT_FLOAT_EQ(d, best) << p.x << "," << p.z;
            if (second > best) {
                ++unique;
                EXPECT_EQ(ref, bestRef) << p.x << "," << p.z;
            }
        }
        EXPECT_GT(unique, 200);
    }
}

// Nearest at short and wide reaches against Detour's own list of every polygon (in the order it
// lists them, the first of equally near ones winning): at random points, off the floor's edge,
// and at the mesh's vertices and edge midpoints, where several polygons are equally near.
TEST(NavNearest, EveryReachGivesDetoursFirstNearestPolygonAndPoint) {
    for (const NearestFloor& floor : NearestFloors()) {
        World::Reset();
        auto mesh = NavMesh::Bake(floor.walkable, floor.walls, 0.5f);
        ASSERT_NE(mesh, nullptr);
        const dtNavMesh* dm = mesh->detourMesh();
        const dtMeshTile* tile = dm->getTile(0);
        std::vector<Vector3> points;
        for (int k = 0; k < tile->header->polyCount; ++k) {
            const dtPoly& poly = tile->polys[k];
            for (int v = 0; v < poly.vertCount; ++v) {
                const float* a = &tile->verts[poly.verts[v] * 3];
                const float* b = &tile->verts[poly.verts[(v + 1) % poly.vertCount] * 3];
                points.push_back({a[0], 0, a[2]});
                points.push_back({(a[0] + b[0]) * 0.5f, 0, (a[2] + b[2]) * 0.5f});
            }
        }
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> u(-floor.spread - 3, floor.spread + 3);
        for (int i = 0; i < 600; ++i) points.push_back({u(rng), 0, u(rng)});
        float c[3] = {0, mesh->floorY(), 0}, ext[3] = {1e4f, 1e4f, 1e4f};
        const dtQueryFilter everyPolygon;
        dtPolyRef all[512];
        int n = 0;
        ASSERT_TRUE(dtStatusSucceed(mesh->query()->queryPolygons(c, ext, &everyPolygon, all, &n, 512)));
        ASSERT_LT(n, 512);
        int ties = 0;
        for (Vector3 p : points) {
            float q[3] = {p.x, mesh->floorY(), p.z};
            float best = INFINITY;
            dtPolyRef bestRef = 0;
            float bestOn[3] = {0, 0, 0};
            int equal = 0;
            for (int k = 0; k < n; ++k) {
                float cp[3];
                ASSERT_TRUE(dtStatusSucceed(mesh->query()->closestPointOnPoly(all[k], q, cp, nullptr)));
                float d = (cp[0] - q[0]) * (cp[0] - q[0]) + (cp[2] - q[2]) * (cp[2] - q[2]);
                if (d < best) {
                    best = d;
                    bestRef = all[k];
                    std::memcpy(bestOn, cp, sizeof cp);
                    equal = 1;
                } else if (d == best) {
                    ++equal;
                }
            }
            ties += equal > 1;
            for (float reach : {0.5f, 1.5f, 2.0f, 3.0f, 1e4f}) {
                Vector3 on{NAN, NAN, NAN};
                uint32_t ref = mesh->Nearest(p, reach, on);
                if (best > reach * reach + 1e-6f) {
                    EXPECT_EQ(ref, 0u) << p.x << "," << p.z << " reach " << reach;
                    continue;
                }
                ASSERT_EQ(ref, bestRef) << p.x << "," << p.z << " reach " << reach;
                EXPECT_EQ(std::memcmp(&on.x, &bestOn[0], sizeof(float)), 0) << p.x << "," << p.z;
                EXPECT_EQ(std::memcmp(&on.z, &bestOn[2], sizeof(float)), 0) << p.x << "," << p.z;
            }
        }
        EXPECT_GT(ties, 20) << "the vertices are shared by several polygons";
    }
}

// Nearest and FindPath remember recent answers. Asked again, in a shuffled order and with
// far more distinct questions than are remembered (so remembered slots are taken over), a
// mesh must give what a twin mesh of the same floor gave when each question was new to it:
// the polygon, the point (also the one a miss leaves behind), the corners and the failure.
TEST(NavMemo, RepeatedAndCollidingQueriesGiveTheFirstAnswers) {
    World::Reset();
    std::vector<NavMesh::Box> walk = {NavMesh::Box::Axis({0, -0.1f, 0}, {30, 0.2f, 30})}, walls;
    for (int x = -12; x <= 12; x += 4)
        for (int z = -12; z <= 12; z += 4)
            walls.push_back(NavMesh::Box::Axis({float(x), 1, float(z)}, {1.5f, 2, 1}));
    auto warm = NavMesh::Bake(walk, walls, 0.5f);
    NavMesh::ClearCache();
    auto fresh = NavMesh::Bake(walk, walls, 0.5f);
    ASSERT_TRUE(warm && fresh);
    ASSERT_NE(warm.get(), fresh.get());

    std::mt19937 rng(3);
    // Points anywhere (some in pillars), and points up to 4 off the floor's edge, whose answers
    // differ with the reach.
    std::uniform_real_distribution<float> u(-18, 18), off(15, 19);
    std::vector<Vector3> points;
    for (int i = 0; i < 300; ++i) {
        if (i % 2) {
            points.push_back({u(rng), 0, u(rng)});
        } else {
            float along = u(rng), out = i % 4 ? off(rng) : -off(rng);
            points.push_back(i % 3 ? Vector3{out, 0, along} : Vector3{along, 0, out});
        }
    }
    struct Ask {
        int kind;  // 0 Nearest, 1 FindPath
        Vector3 a, b;
        float reach;
    };
    std::vector<Ask> asks;
    for (size_t i = 0; i < points.size(); ++i) {
        for (float reach : {0.3f, 1.0f, 2.0f, 3.5f, 1e4f}) asks.push_back({0, points[i], {}, reach});
        // Two ends from each start that differ in one coordinate only.
        Vector3 end = points[(i * 7 + 3) % points.size()];
        asks.push_back({1, points[i], end, 0});
        asks.push_back({1, points[i], {end.x, 0, -end.z}, 0});
    }
    struct Answer {
        uint32_t ref = 0;
        Vector3 on{-999, -999, -999};
        bool found = false;
        NavMeshPath path;
    };
    auto ask = [](const NavMesh& m, const Ask& q) {
        Answer r;
        if (q.kind == 0)
            r.ref = m.Nearest(q.a, q.reach, r.on);
        else
            r.found = m.FindPath(q.a, q.b, r.path);
        return r;
    };
    std::vector<Answer> first;
    for (const Ask& q : asks) first.push_back(ask(*fresh, q));
    int misses = 0, found = 0;
    for (const Answer& a : first) {
        misses += a.ref == 0 && a.on.x != -999;  // a miss that still wrote the point
        found += a.found;
    }
    EXPECT_GT(misses, 0);
    EXPECT_GT(found, 100);

    std::vector<size_t> order;
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < asks.size(); ++i) order.push_back(i);
    std::shuffle(order.begin(), order.end(), rng);
    for (size_t i : order) {
        Answer got = ask(*warm, asks[i]);
        const Answer& want = first[i];
        SCOPED_TRACE(testing::Message() << "question " << i);
        ASSERT_EQ(got.ref, want.ref);
        ASSERT_EQ(std::memcmp(&got.on, &want.on, sizeof got.on), 0);
        ASSERT_EQ(got.found, want.found);
        ASSERT_EQ(got.path.status, want.path.status);
        ASSERT_EQ(got.path.failure, want.path.failure);
        ASSERT_EQ(got.path.corners.size(), want.path.corners.size());
        for (size_t k = 0; k < got.path.corners.size(); ++k)
            ASSERT_EQ(std::memcmp(&got.path.corners[k], &want.path.corners[k], sizeof(Vector3)), 0);
    }
}

TEST(NavBake, AFloorWithNoRoomLeftFailsWithAReason) {
    World::Reset();
    std::vector<std::string> errors;
    Debug::SetEchoToStderr(false);
    int id = Debug::AddListener([&](LogType t, const std::string& m, const std::string&) {
        if (t == LogType::Error) errors.push_back(m);
    });
    auto mesh = NavMesh::Bake({NavMesh::Box::Axis({0, 0, 0}, {0.6f, 0.1f, 0.6f})}, {}, 0.5f);
    EXPECT_EQ(mesh, nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("NavMesh bake failed"), std::string::npos);
    Debug::RemoveListener(id);
    Debug::SetEchoToStderr(true);
}

}  // namespace
