// The bot's eyes and route planning on small hand-made floors: cone coverage with its
// margins and walls, routes that go round a guard to its back, the level range option and
// reading numbers off labels.
#include <cmath>
#include <string>
#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "game/bot/AutoplayBot.h"
#include "game/bot/RoutePlanner.h"
#include "game/bot/ScreenReader.h"
#include "game/core/GameLayers.h"
#include "game/ui/Panel.h"
#include "tests/game/GameFixture.h"

namespace {

using nbtest::GameFixture;

class AutoplayPlannerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        NavMesh::ClearCache();
    }
    GameObject* Box(const char* tag, int layer, Vector3 pos, Vector3 size) {
        GameObject* go = GameObject::Create(tag);
        go->tag = tag;
        go->layer = layer;
        go->transform()->SetPosition(pos);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = size;
        return go;
    }
    // A 20 x 20 floor; walls as asked; the mesh baked.
    void Floor() { Box("Ground", GameLayers::Ground, {0, -0.1f, 0}, {20, 0.2f, 20}); }
    void Bake() {
        Frames(1);
        ASSERT_TRUE(NavMesh::BuildFromScene()) << Joined(errors);
    }
    static SeenGuard Guard(Vector3 pos, Vector3 facing, float radius = 5, float angle = 90) {
        SeenGuard g;
        g.tag = "Enemy";
        g.position = pos;
        g.facing = facing;
        g.hasCone = true;
        g.cone.eye = pos;
        g.cone.forward = facing;
        g.cone.radius = radius;
        g.cone.angle = angle;
        g.cone.obstacleMask = 1u << GameLayers::Obstacle;
        return g;
    }
};

TEST_F(AutoplayPlannerTest, ConeCoverageFollowsRadiusAngleAndMargins) {
    ConeView c = Guard({0, 0, 0}, {0, 0, 1}).cone;  // radius 5, 90 degrees, facing +z
    struct Case {
        Vector3 p;
        float radiusMargin, angleMargin;
        bool covered;
    } cases[] = {
        {{0, 0, 4}, 0, 0, true},        // straight ahead
        {{0, 0, 5.4f}, 0, 0, false},    // past the radius
        {{0, 0, 5.4f}, 0.5f, 0, true},  // ... but inside the margin
        {{3, 0, 2.5f}, 0, 0, false},    // 50 degrees off: outside a 90 degree cone
        {{3, 0, 2.5f}, 0, 10, true},    // ... inside with a 10 degree margin
        {{0, 0, -1}, 0.9f, 14, false},  // behind the guard
        {{0, 0, 0}, 0, 0, true},        // on the eye
        {{0, 3, 4}, 0, 0, true},        // height does not matter
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.Covers(k.p, k.radiusMargin, k.angleMargin), k.covered)
            << "point (" << k.p.x << ", " << k.p.z << ") margins " << k.radiusMargin << ", " << k.angleMargin;
}

TEST_F(AutoplayPlannerTest, TheNearMissIsTheDistanceToTheSectorOutline) {
    ConeView c = Guard({0, 0, 0}, {0, 0, 1}).cone;  // radius 5, 90 degrees, facing +z
    const float s = std::sqrt(0.5f);
    struct Case {
        Vector3 p;
        float gap;
    } cases[] = {
        {{0, 0, 3}, 0},          // inside
        {{0, 0, 7}, 2},          // straight ahead, past the arc
        {{0, 0, -2}, 2},         // behind: the eye is the nearest point
        {{3, 0, 0}, 3 * s},      // beside: square to the right edge
        {{-3, 0, 0}, 3 * s},     // and to the left one
        {{6 * s, 0, 6 * s}, 1},  // along an edge, past its end
        {{10 * s, 0, 0}, 5},     // beside the right edge: its far end
    };
    for (const Case& k : cases)
        EXPECT_NEAR(c.DistanceOutside(k.p), k.gap, 0.02f) << "point (" << k.p.x << ", " << k.p.z << ")";
}

TEST_F(AutoplayPlannerTest, AWallHidesWhatTheConeCovers) {
    Floor();
    // Two wide (x -1..1): a wider wall would hide the whole 90-degree cone beyond it.
    Box("Obstacle", GameLayers::Obstacle, {0, 0.5f, 2}, {2, 1, 0.5f});
    Frames(1);
    ConeView c = Guard({0, 0, 0}, {0, 0, 1}).cone;
    EXPECT_TRUE(c.Covers({0, 0, 4}, 0, 0));
    EXPECT_FALSE(c.Sees({0, 0, 4}, 0, 0)) << "behind the wall";
    EXPECT_TRUE(c.Sees({0, 0, 1}, 0, 0)) << "in front of the wall";
    EXPECT_TRUE(c.Sees({3, 0, 3.5f}, 0, 0)) << "past the wall's end";
}

TEST_F(AutoplayPlannerTest, GoesRoundAGuardToItsBackInsteadOfWalkingIntoItsFace) {
    Floor();
    Bake();
    BotSenses s;
    s.playerAlive = true;
    s.player = {0, 0, -8};
    s.guards.push_back(Guard({0, 0, 0}, {0, 0, -1}));  // looks straight at the character
    RoutePlanner planner(s);

    PlannedRoute r = planner.RouteTo(s.guards[0]);
    ASSERT_TRUE(r.found);
    EXPECT_TRUE(r.fromBehind);
    EXPECT_LT(r.exposedAt, 0) << "the way round stays out of the cone";
    EXPECT_GT(r.length, 8.0f) << "longer than the straight line";
    for (float d = 0; d <= r.length; d += 0.25f) {
        Vector3 p = RoutePlanner::PointAlong(r.points, d);
        bool nearTarget = Vector3::Distance(p, s.guards[0].position) < RoutePlanner::kDashRange;
        EXPECT_TRUE(nearTarget || !s.guards[0].cone.Sees(p, 0, 0)) << "seen at " << d;
    }

    // Turned away, the straight line is the route.
    s.guards[0] = Guard({0, 0, 0}, {0, 0, 1});
    PlannedRoute straight = RoutePlanner(s).RouteTo(s.guards[0]);
    ASSERT_TRUE(straight.found);
    EXPECT_FALSE(straight.fromBehind);
    EXPECT_LT(straight.exposedAt, 0);
    EXPECT_NEAR(straight.length, 8.0f, 0.3f);
}

TEST_F(AutoplayPlannerTest, ReportsWhereAnotherConeCutsTheRouteAndFindsCover) {
    Floor();
    Box("Obstacle", GameLayers::Obstacle, {-3, 0.5f, -4}, {2, 1, 2});  // a pillar to hide behind
    Bake();
    BotSenses s;
    s.playerAlive = true;
    s.player = {-4.6f, 0, -4.2f};                                // in the pillar's shadow
    s.guards.push_back(Guard({-3, 0, 6}, {0, 0, 1}));            // the target, turned away
    s.guards.push_back(Guard({10, 0, 0}, {-1, 0, 0}, 25, 100));  // a watcher over the whole middle
    RoutePlanner planner(s);

    PlannedRoute r = planner.RouteTo(s.guards[0]);
    ASSERT_TRUE(r.found);
    EXPECT_GT(r.exposedAt, 0) << "the watcher's cone lies across every way";
    Vector3 firstSeen = RoutePlanner::PointAlong(r.points, r.exposedAt);
    EXPECT_TRUE(s.guards[1].cone.Sees(firstSeen, RoutePlanner::kRadiusMargin, RoutePlanner::kAngleMargin));
    EXPECT_FALSE(planner.Exposed(s.player));

    // Standing in the watcher's sight, the bot finds the pillar's shadow nearby.
    s.player = {-1, 0, -3.5f};
    ASSERT_TRUE(planner.Exposed(s.player));
    Vector3 cover;
    ASSERT_TRUE(planner.FindCover(s.guards[0].position, cover));
    EXPECT_FALSE(planner.Exposed(cover));
    EXPECT_LT(Vector3::Distance(cover, s.player), 4.0f);
}

TEST_F(AutoplayPlannerTest, CoverIsBehindAWallFromEveryEyeAndTheEscapeReachesIt) {
    Floor();
    for (int x = -3; x <= 3; ++x)
        Box("Obstacle", GameLayers::Obstacle, {static_cast<float>(x), 0.5f, 2}, {1, 1, 1});
    Bake();
    BotSenses s;
    s.guards.push_back(Guard({0, 0, 5}, {0, 0, -1}, 9));  // looking at the wall from the far side
    s.player = {5, 0, 0};
    RoutePlanner planner(s);
    EXPECT_TRUE(planner.Hidden({0, 0, 0})) << "the wall is between the eye and the point";
    EXPECT_FALSE(planner.Hidden({8, 0, 3})) << "past the wall's end";
    EXPECT_FALSE(planner.Hidden({0, 0, 9})) << "behind the guard counts for nothing: it may turn";
    EXPECT_TRUE(planner.Hidden({0, 0, 16})) << "out of its reach";
    // Seen at (5, 0): the nearest point out of its sight lies in the wall's shadow.
    std::vector<const SeenGuard*> watchers{&s.guards[0]};
    Vector3 escape;
    float length = 0;
    ASSERT_TRUE(planner.FindEscape(watchers, 5.0f, escape, length));
    EXPECT_TRUE(planner.Hidden(escape)) << escape.x << "," << escape.z;
    EXPECT_LT(escape.z, 1.6f);
    EXPECT_LE(length, 5.0f);
}

TEST_F(AutoplayPlannerTest, ALungeThroughAShieldZoneIsNotClear) {
    BotSenses s;
    s.player = {0, 0, 0};
    s.shields.push_back({{0, 0, -3}, 1.5f, {}});
    RoutePlanner planner(s);
    struct Case {
        Vector3 guard;
        bool clear;
    } cases[] = {
        {{0, 0, -6}, false},     // straight through the zone
        {{0, 0, -1}, true},      // short of it
        {{4, 0, -3}, true},      // past its side
        {{2.6f, 0, -4}, false},  // grazing it: the body is 0.45 wide
    };
    for (const Case& c : cases)
        EXPECT_EQ(planner.LungeClear(Guard(c.guard, {0, 0, 1})), c.clear) << c.guard.x << "," << c.guard.z;
}

TEST_F(AutoplayPlannerTest, ShieldedGuardsAtHomeAreNotTargetsAndZonesAreAvoided) {
    BotSenses s;
    s.shields.push_back({{0, 0, 0}, 2.0f, {}});  // a zone standing on its own
    RoutePlanner planner(s);
    SeenGuard g = Guard({0.5f, 0, 0}, {0, 0, 1});
    g.tag = "EnemyShield";
    EXPECT_TRUE(planner.Protected(g));
    g.position = {4, 0, 0};
    EXPECT_FALSE(planner.Protected(g)) << "out on patrol it can be reached";
    g.tag = "Enemy";
    g.position = {0, 0, 0};
    EXPECT_FALSE(planner.Protected(g)) << "only shielded guards are protected";
    // A zone the guard carries is always around it; it is reached by the lunge from outside.
    GameObject* body = GameObject::Create("Shielded");
    g.tag = "EnemyShield";
    g.body = Ref<GameObject>(body);
    g.position = {8, 0, 0};
    s.shields.push_back({{8, 0, 0}, 1.5f, Ref<GameObject>(body)});
    EXPECT_FALSE(RoutePlanner(s).Protected(g));
    EXPECT_TRUE(planner.InShield({1.5f, 0, 1}));
    EXPECT_FALSE(planner.InShield({3, 0, 0}));
}

TEST(AutoplayOptions, LevelRangesParseOrSayWhatIsWrong) {
    struct Case {
        const char* text;
        bool ok;
        int first, last;
    } cases[] = {
        {"1-50", true, 1, 50}, {"7", true, 7, 7},      {"3-3", true, 3, 3}, {"0-2", false, 0, 0},
        {"5-2", false, 0, 0},  {"a-b", false, 0, 0},   {"", false, 0, 0},   {"1-", false, 0, 0},
        {"-4", false, 0, 0},   {"1-2-3", false, 0, 0},
    };
    for (const Case& k : cases) {
        int a = -1, b = -1;
        std::string err;
        EXPECT_EQ(AutoplayBot::ParseLevels(k.text, a, b, err), k.ok) << k.text;
        if (k.ok) {
            EXPECT_EQ(a, k.first) << k.text;
            EXPECT_EQ(b, k.last) << k.text;
        } else {
            EXPECT_NE(err.find(k.text), std::string::npos) << "the message names the input: " << err;
        }
    }
}

class TestScreen : public Panel {
    NB_COMPONENT(TestScreen)
};

// The bot finds screens through the screens' own registry: it must follow creation,
// activation and destruction, and keep the scene-wide order (first created wins).
TEST_F(AutoplayPlannerTest, ScreensAreFoundByNameOnlyWhileShown) {
    GameObject* clone = GameObject::Create("ResultPanel(Clone)");
    clone->AddComponent<TestScreen>();
    GameObject* plain = GameObject::Create("ResultPanel");
    plain->AddComponent<TestScreen>();
    struct Case {
        const char* name;
        GameObject* want;
    } cases[] = {{"ResultPanel", clone}, {"Result", nullptr}, {"ResultPanel(Clone)", nullptr}, {"", nullptr}};
    for (const Case& c : cases) EXPECT_EQ(ScreenReader::Screen(c.name), c.want) << c.name;

    clone->SetActive(false);
    EXPECT_EQ(ScreenReader::Screen("ResultPanel"), plain);
    DestroyImmediate(plain);
    EXPECT_EQ(ScreenReader::Screen("ResultPanel"), nullptr);
    clone->SetActive(true);
    GameObject::Create("HomePanel")->AddComponent<TestScreen>();
    EXPECT_EQ(ScreenReader::ShownScreens(), (std::vector<std::string>{"ResultPanel", "HomePanel"}));
    EXPECT_EQ(ScreenReader::Element("ResultPanel", "ResultPanel"), clone);
}

TEST(AutoplayScreens, NumbersAreReadOffLabels) {
    EXPECT_EQ(ScreenReader::NumberIn("level 12"), 12);
    EXPECT_EQ(ScreenReader::NumberIn("Bonus Level 20"), 20);
    EXPECT_EQ(ScreenReader::NumberIn("+32"), 32);
    EXPECT_EQ(ScreenReader::NumberIn("no digits"), -1);
    EXPECT_EQ(ScreenReader::NumberIn(""), -1);
}

}  // namespace
