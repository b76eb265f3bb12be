// Guards: engagement and its growing rate of fire, alerts, chases, walking and running,
// kill spots, crowding, death, reset, the shield zone and the state dump.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "engine/core/StateDump.h"
#include "engine/nav/NavMeshAgent.h"
#include "fixtures/guards/GuardsFixture.h"
#include "game/gameplay/ShieldEnemy.h"

using namespace nb;

namespace {

class EnemyTest : public nbtest::GuardsFixture {
protected:
    NavMeshAgent* BodyAgent(Player* p) { return p->agent.get(); }
};

TEST_F(EnemyTest, OneMoreFiringRoutinePerTickInViewAndOneChaseWhenSightIsLost) {
    ASSERT_TRUE(SpawnFixture("Guards_Engage"));
    Enemy* guard = Guard("Guard");
    Enemy* other = Guard("Other");
    ASSERT_TRUE(guard && other && ThePlayer());
    GameController::Instance()->SetImmortal(true);  // the bullets must not end the scene
    Frames(1);
    int shots0 = Shots();
    Seconds(1.1f);  // detection ticks at 0.2 ... 1.0 s
    // reloadTime is 10 s here: each firing routine fires once, so shots count routines.
    EXPECT_EQ(guard->firingRoutinesStarted, 5);
    EXPECT_EQ(Shots() - shots0, 5);
    EXPECT_FALSE(guard->searchingForPlayer);
    EXPECT_TRUE(guard->agent->isStopped());
    EXPECT_TRUE(guard->fieldOfView->justSawPlayer);
    // The far guard was alerted at every tick and runs.
    EXPECT_EQ(other->chasesStarted, 5);
    EXPECT_TRUE(other->fasterPatrol);
    EXPECT_FLOAT_EQ(other->agent->speed, other->fastSpeed);
    EXPECT_EQ(guard->chasesStarted, 0);

    // The player steps behind the guard: the next tick reports the loss once.
    ThePlayer()->agent->Warp({0, 0, -4});
    Seconds(0.2f);
    EXPECT_FALSE(guard->fieldOfView->justSawPlayer);
    EXPECT_EQ(guard->chasesStarted, 1);
    EXPECT_TRUE(guard->fasterPatrol);
    EXPECT_FALSE(guard->agent->isStopped());
    EXPECT_FLOAT_EQ(guard->agent->speed, guard->fastSpeed);
    Seconds(1.0f);
    EXPECT_EQ(guard->chasesStarted, 1);
    EXPECT_EQ(guard->firingRoutinesStarted, 5);
    EXPECT_EQ(Shots() - shots0, 5);
}

TEST_F(EnemyTest, RateOfFireGrowsWhileThePlayerStaysInViewAndStopsWhenItLeaves) {
    ASSERT_TRUE(SpawnFixture("Guards_Fire"));
    Enemy* guard = Guard("Guard");
    ASSERT_TRUE(guard && ThePlayer());
    GameController::Instance()->SetImmortal(true);
    Frames(1);
    int s0 = Shots();
    Seconds(0.7f);
    int first = Shots() - s0;
    Seconds(0.7f);
    int second = Shots() - s0 - first;
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first + 2);  // more routines, each firing every 0.3 s
    // Gone from every cone for good (a chase would otherwise find it again).
    ThePlayer()->body()->SetActive(false);
    Seconds(0.25f);  // the loss tick
    EXPECT_FALSE(guard->fieldOfView->justSawPlayer);
    int afterLoss = Shots();
    Seconds(1.0f);
    EXPECT_EQ(Shots(), afterLoss);  // every routine ended at its next step
}

TEST_F(EnemyTest, BonusGuardTurnsAndGlowsButNeverFiresNorAlertsThenChases) {
    ASSERT_TRUE(SpawnFixture("Guards_Bonus"));
    Enemy* bonus = Guard("Bonus");
    Enemy* other = Guard("Other");
    ASSERT_TRUE(bonus && other && ThePlayer());
    EXPECT_TRUE(bonus->isEnemyBonus);
    EXPECT_EQ(bonus->gameObject()->tag, "EnemyBonus");
    // Put the player off the axis: the guard must turn towards it.
    ThePlayer()->agent->Warp({1.5f, 0, 3});
    Frames(1);
    bonus->transform()->SetRotation(Quaternion::identity());
    Seconds(1.1f);
    EXPECT_TRUE(bonus->fieldOfView->justSawPlayer);
    Color c = bonus->fieldOfView->lightMat->GetColor(FieldOfView::kColorProperty);
    EXPECT_FLOAT_EQ(c.r, bonus->fieldOfView->alertColor.r);
    EXPECT_FLOAT_EQ(c.g, bonus->fieldOfView->alertColor.g);
    EXPECT_EQ(Shots(), 0);
    EXPECT_EQ(bonus->firingRoutinesStarted, 0);
    EXPECT_TRUE(bonus->searchingForPlayer);
    EXPECT_EQ(other->chasesStarted, 0);
    EXPECT_FALSE(other->fasterPatrol);
    Vector3 f = bonus->transform()->forward();
    EXPECT_GT(f.x, 0.2f);  // turned towards the player on its right
    ThePlayer()->agent->Warp({0, 0, -6});
    Seconds(0.25f);
    EXPECT_EQ(bonus->chasesStarted, 1);
    EXPECT_TRUE(bonus->fasterPatrol);
}

TEST_F(EnemyTest, WalksAtTwoFifthsOfItsSpeedAndSwitchesOnlyOnce) {
    ASSERT_TRUE(SpawnFixture("Guards_Sight"));
    Enemy* g = Guard("Guard");
    ASSERT_TRUE(g);
    NavMeshAgent* a = g->agent.get();
    float run = a->speed, turn = a->angularSpeed, acc = a->acceleration;
    Frames(1);
    EXPECT_FLOAT_EQ(g->fastSpeed, run);
    EXPECT_FLOAT_EQ(a->speed, run * 0.4f);
    EXPECT_FLOAT_EQ(a->angularSpeed, turn * 0.5f);
    EXPECT_FLOAT_EQ(a->acceleration, acc / 3);
    g->SlowDownAgent();
    EXPECT_FLOAT_EQ(a->speed, run * 0.4f);
    g->SpeedUpAgent();
    g->SpeedUpAgent();
    EXPECT_FLOAT_EQ(a->speed, run);
    EXPECT_FLOAT_EQ(a->angularSpeed, turn);
    EXPECT_FLOAT_EQ(a->acceleration, acc);
    // Patrol bounds come from the ground: 20 x 20 around the origin.
    EXPECT_FLOAT_EQ(g->mapWidthMin, -10);
    EXPECT_FLOAT_EQ(g->mapWidthMax, 10);
    EXPECT_FLOAT_EQ(g->mapHeightMin, -10);
    EXPECT_FLOAT_EQ(g->mapHeightMax, 10);
    EXPECT_EQ(g->player.get(), Child("Target"));
}

// The picture shows the guard facing where its body looks: where the cone points, where it
// walks and where its bullets fly, whichever way it has turned.
TEST_F(EnemyTest, PatrolPointsStayOnTheGroundAndThePictureFacesWhereTheBodyLooks) {
    ASSERT_TRUE(SpawnFixture("Guards_Sight"));
    Enemy* g = Guard("Guard");
    ASSERT_TRUE(g);
    Frames(1);
    for (int i = 0; i < 40; ++i) {
        g->MoveToRandomPosition();
        Vector3 p = g->randomPos;
        EXPECT_TRUE(p.x >= -10 && p.x <= 10 && p.z >= -10 && p.z <= 10 && p.y == 0);
        g->transform()->SetRotation(Quaternion::Euler(0, 37.0f * static_cast<float>(i), 0));
        Frames(1);
        Vector3 art = g->spriteEnemy->transform()->right();  // the art's figure faces its +x
        art.y = 0;
        Vector3 look = g->transform()->forward();
        EXPECT_LT(Vector3::Angle(art, look), 1.0f) << i;
        EXPECT_LT(Vector3::Angle(g->fieldOfView->transform()->forward(), look), 1.0f);
        Vector3 muzzle = g->bulletTransform->position() - g->transform()->position();
        muzzle.y = 0;
        EXPECT_LT(Vector3::Angle(muzzle, look), 1.0f);
    }
}

TEST_F(EnemyTest, KillSpotIsReachedRunningAndWalkingResumes) {
    ASSERT_TRUE(SpawnFixture("Guards_Sight"));
    Enemy* g = Guard("Guard");
    ASSERT_TRUE(g);
    g->fieldOfView->SetEnabled(false);  // no sight in this case
    Frames(1);
    g->StopAllRoutines();  // no look-around picking a new point on the way
    g->startedTurning = false;
    g->MoveToPosition({-1.5f, 0, -1.5f});
    EXPECT_TRUE(g->movingToDeathPoint);
    EXPECT_FLOAT_EQ(g->agent->speed, g->fastSpeed);
    Seconds(6.0f);  // 2.1 units at 0.5 units per second
    EXPECT_FALSE(g->movingToDeathPoint);
    EXPECT_FLOAT_EQ(g->agent->speed, g->fastSpeed * 0.4f);
}

TEST_F(EnemyTest, TouchingGuardsKeepDrawingPatrolPointsEveryPhysicsStep) {
    ASSERT_TRUE(SpawnFixture("Guards_Crowd"));
    Enemy* a = Guard("A");
    Enemy* b = Guard("B");
    ASSERT_TRUE(a && b);
    Frames(1);
    int changes = 0;
    Vector3 last = a->randomPos;
    for (int i = 0; i < 5; ++i) {
        Frames(1, 0.02f);  // one physics step per frame
        if (!(a->randomPos == last)) ++changes;
        last = a->randomPos;
    }
    EXPECT_GE(changes, 4);
    // Engaged guards are not pushed around.
    a->searchingForPlayer = false;
    last = a->randomPos;
    Frames(3, 0.02f);
    EXPECT_EQ(a->randomPos, last);
}

TEST_F(EnemyTest, DeathDarkensTheBodyKeepsTheDeadPictureAndSpawnsAPooledSlash) {
    ASSERT_TRUE(SpawnFixture("Guards_Sight"));
    Enemy* g = Guard("Guard");
    ASSERT_TRUE(g);
    Frames(1);
    Vector3 at = g->transform()->position();
    SpriteRenderer* picture = g->spriteEnemy.get();
    g->OnDead();
    EXPECT_FALSE(g->gameObject()->activeSelf());
    EXPECT_TRUE(g->agent->isStopped());
    EXPECT_FALSE(g->animator->enabled());
    ASSERT_TRUE(picture->gameObject()->activeInHierarchy());
    EXPECT_EQ(picture->sprite.get(), g->deadSprite.get());
    GameObject* slashTemplate = PoolManager::Instance()->PrefabTemplate(g->effectSlash);
    ASSERT_TRUE(slashTemplate);
    EXPECT_EQ(PoolManager::Instance()->PooledCount(slashTemplate), 0);
    Frames(1);
    int fxSeen = 0;
    for (GameObject* go : World::Get().objects())
        if (go && go->activeInHierarchy() && go->name.rfind("Slash", 0) == 0 && !go->transform()->parent()) {
            ++fxSeen;
            EXPECT_NEAR((go->transform()->position() - at).magnitude(), 0, 1e-3f);
            EXPECT_GE(go->transform()->localScale().x, Enemy::kSlashScale);
        }
    EXPECT_EQ(fxSeen, 1);
    Seconds(1.0f);
    EXPECT_EQ(PoolManager::Instance()->PooledCount(slashTemplate), 1);  // back in the pool
    // A dead guard ignores later calls that reach its inactive agent.
    g->MoveToPosition({1, 0, 1});
    Frames(2);
    EXPECT_TRUE(errors.empty()) << Joined(errors);
}

TEST_F(EnemyTest, ResetReturnsToCalmWalkingPatrolAndStopsRoutines) {
    ASSERT_TRUE(SpawnFixture("Guards_Engage"));
    Enemy* guard = Guard("Guard");
    ASSERT_TRUE(guard);
    GameController::Instance()->SetImmortal(true);
    Frames(1);
    guard->reloadTime = 0.3f;
    Seconds(0.5f);
    ASSERT_FALSE(guard->searchingForPlayer);
    guard->StartChasingPlayer();
    guard->ResetEnemy();
    EXPECT_TRUE(guard->searchingForPlayer);
    EXPECT_FALSE(guard->fasterPatrol);
    EXPECT_FALSE(guard->movingToDeathPoint);
    EXPECT_FALSE(guard->startedTurning);
    EXPECT_FLOAT_EQ(guard->agent->speed, guard->fastSpeed * 0.4f);
    int shots = Shots();
    // Its firing routines are gone even though the cone still sees the player until the next tick.
    Frames(5);
    EXPECT_EQ(Shots(), shots);
}

TEST_F(EnemyTest, ShieldZoneStaysWhereItsGuardWasPlaced) {
    ASSERT_TRUE(SpawnFixture("Guards_Shield"));
    Enemy* g = Guard("Shielded");
    ASSERT_TRUE(g);
    ShieldEnemy* shield = g->GetComponentInChildren<ShieldEnemy>();
    ASSERT_TRUE(shield);
    Vector3 home = shield->transform()->position();
    Frames(1);
    // Out on patrol, the guard leaves its zone behind (and can be reached there).
    g->agent->Warp(home + Vector3{4, 0, 0});
    Frames(2);
    EXPECT_FALSE(shield->transform()->IsChildOf(g->transform()));
    EXPECT_NEAR((shield->transform()->position() - home).magnitude(), 0.0f, 1e-4f);
    EXPECT_GT((g->transform()->position() - shield->transform()->position()).magnitude(), 3.0f);
}

TEST_F(EnemyTest, ShieldPushesThePlayerBackAndProtectsTheGuard) {
    ASSERT_TRUE(SpawnFixture("Guards_Shield"));
    Enemy* g = Guard("Shielded");
    ASSERT_TRUE(g && ThePlayer());
    EXPECT_EQ(g->gameObject()->tag, "EnemyShield");
    ShieldEnemy* shield = g->GetComponentInChildren<ShieldEnemy>();
    ASSERT_TRUE(shield);
    EXPECT_EQ(shield->gameObject()->tag, "Shield");
    EXPECT_EQ(shield->enemy.get(), g);
    g->fieldOfView->SetEnabled(false);
    GameObject* body = ThePlayer()->body();
    Frames(1);
    g->agent->speed = 0;  // the guard holds its post
    // The player walks straight at the guard.
    NavMeshAgent* pa = ThePlayer()->agent.get();
    float closest = 1e9f;
    bool protectedSeen = false;
    for (int i = 0; i < 120; ++i) {
        pa->SetDestination(g->transform()->position());
        Frames(1);
        Vector3 d = body->transform()->position() - g->transform()->position();
        d.y = 0;
        closest = std::min(closest, d.magnitude());
        protectedSeen = protectedSeen || g->ProtectByShield();
    }
    EXPECT_TRUE(protectedSeen);
    EXPECT_GT(closest, 1.0f);  // never got through to the guard
    EXPECT_TRUE(g->gameObject()->activeSelf());

    // Protected, a touch does not kill; unprotected it does.
    pa->SetIsStopped(true);
    shield->OnActiveShield();
    EXPECT_TRUE(g->ProtectByShield());
    body->transform()->SetPosition(g->transform()->position() + Vector3{0.3f, 0, 0});
    Frames(1, 0.02f);
    EXPECT_TRUE(g->gameObject()->activeSelf());
    shield->OnDeactiveShield();
    EXPECT_FALSE(g->ProtectByShield());
}

// Once its guard is dead the zone neither protects nor pushes anyone, and is not drawn.
TEST_F(EnemyTest, ADeadGuardsShieldZoneIsGone) {
    ASSERT_TRUE(SpawnFixture("Guards_Shield"));
    Enemy* g = Guard("Shielded");
    ASSERT_TRUE(g && ThePlayer());
    ShieldEnemy* shield = g->GetComponentInChildren<ShieldEnemy>();
    ASSERT_TRUE(shield);
    g->fieldOfView->SetEnabled(false);
    Frames(1);
    const Vector3 zone = shield->transform()->position();
    g->agent->Warp(zone + Vector3{5, 0, 0});  // out on patrol, where it can be killed
    Frames(1);
    g->OnDead();
    EXPECT_FALSE(shield->gameObject()->activeInHierarchy());
    // The player walks straight through the zone's spot.
    GameObject* body = ThePlayer()->body();
    NavMeshAgent* pa = ThePlayer()->agent.get();
    float nearest = 1e9f;
    for (int i = 0; i < 200; ++i) {
        pa->SetDestination(zone);
        Frames(1);
        Vector3 d = body->transform()->position() - zone;
        d.y = 0;
        nearest = std::min(nearest, d.magnitude());
    }
    EXPECT_LT(nearest, 0.5f) << "nothing bounced the player";
}

// A lunge at a shielded guard standing in its zone: the push-back wins and the player ends up
// outside the zone, not parked on the guard.
TEST_F(EnemyTest, APushBackWinsOverALungeAtAShieldedGuard) {
    ASSERT_TRUE(SpawnFixture("Guards_Shield"));
    Enemy* g = Guard("Shielded");
    ASSERT_TRUE(g && ThePlayer());
    g->fieldOfView->SetEnabled(false);
    GameController::Instance()->SetIsStart(true);
    Frames(1);
    g->agent->speed = 0;
    g->agent->SetIsStopped(true);
    Player* p = ThePlayer();
    p->agent->Warp(g->transform()->position() + Vector3{0, 0, -2.3f});
    p->agent->SetDestination(g->transform()->position() + Vector3{4, 0, -2.3f});  // walking past
    Frames(1);
    ASSERT_TRUE(p->agent->hasPath());
    float nearest = 1e9f;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        Vector3 d = p->body()->transform()->position() - g->transform()->position();
        d.y = 0;
        nearest = std::min(nearest, d.magnitude());
    }
    EXPECT_TRUE(g->gameObject()->activeSelf());
    EXPECT_GT(nearest, 1.0f) << "the player never reached the guard's spot";
    Vector3 d = p->body()->transform()->position() - g->transform()->position();
    d.y = 0;
    EXPECT_GT(d.magnitude(), 1.5f) << "it ends outside the zone";
}

TEST_F(EnemyTest, StateDumpListsEveryGuard) {
    ASSERT_TRUE(SpawnFixture("Guards_Engage"));
    Frames(1);
    Guard("Other")->OnDead();
    Json dump = StateDump::Collect();
    ASSERT_TRUE(dump.contains("Guards"));
    const Json& g = dump["Guards"];
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[0]["tag"], "Enemy");
    EXPECT_EQ(g[0]["alive"], true);
    EXPECT_EQ(g[1]["alive"], false);
    EXPECT_EQ(g[1]["name"], "Other");
    EXPECT_TRUE(g[0]["searchingForPlayer"].is_boolean());
    EXPECT_EQ(g[0]["position"].size(), 3u);
}

}  // namespace

// ---- walking pace, hearing, death, chase and look-around ----

namespace {

class GuardPathsTest : public nbtest::GuardsFixture {
protected:
    void Respawn(const std::string& name) {
        if (level_) DestroyImmediate(level_);
        ASSERT_TRUE(SpawnFixture(name));
    }
};

// Every guard speed the levels use: any number of run-walk round trips leaves the guard at
// exactly its editor speed when running and two fifths of it when walking.
TEST_F(GuardPathsTest, WalkingAndRunningStayExactForEverySpeedTheLevelsUse) {
    std::set<float> speeds{3.5f};  // the guard templates' own speed
    for (const auto& f : std::filesystem::directory_iterator(NB_SOURCE_DIR "/content/Levels")) {
        if (f.path().extension() != ".json") continue;
        std::ifstream in(f.path());
        const Json level = Json::parse(in, nullptr, false);
        std::function<void(const Json&)> walk = [&](const Json& j) {
            if (j.is_object()) {
                if (j.value("type", "") == "NavMeshAgent" && j.contains("speed"))
                    speeds.insert(j["speed"].get<float>());
                for (const auto& [k, v] : j.items()) {
                    if (k == "NavMeshAgent" && v.is_object() && v.contains("speed"))
                        speeds.insert(v["speed"].get<float>());
                    walk(v);
                }
            } else if (j.is_array()) {
                for (const auto& v : j) walk(v);
            }
        };
        walk(level);
    }
    ASSERT_GT(speeds.size(), 1u);
    Respawn("Guards_Sight");
    Enemy* g = Guard("Guard");
    ASSERT_TRUE(g);
    g->fieldOfView->SetEnabled(false);
    for (float s : speeds) {
        SCOPED_TRACE(s);
        g->agent->speed = s;
        g->agent->angularSpeed = 360;
        g->agent->acceleration = 12;
        g->Start();  // the guard's first frame with this editor speed
        for (int trip = 0; trip < 5; ++trip) {
            ASSERT_EQ(g->agent->speed, s / GuardPace::kWalkSpeedDivisor);
            g->StartChasingPlayer();
            g->SpeedUpAgent();
            ASSERT_EQ(g->agent->speed, s);
            ASSERT_EQ(g->agent->angularSpeed, 360.0f);
            ASSERT_EQ(g->agent->acceleration, 12.0f);
            g->ResetEnemy();
            g->SlowDownAgent();
        }
        EXPECT_EQ(g->agent->angularSpeed, 180.0f);
        EXPECT_EQ(g->agent->acceleration, 4.0f);
    }
}

// A kill sends every guard nearer than the hearing distance (10) to the player, of any kind,
// running to a point within 1.5 of the kill; a guard just beyond it hears nothing.
TEST_F(GuardPathsTest, AKillAlertsTheGuardsWithinHearingOnly) {
    struct Case {
        const char* tag;
        float distance;
        bool hears;
    };
    for (Case c : {Case{"Enemy", 9.8f, true}, Case{"EnemyShield", 9.8f, true}, Case{"EnemyBonus", 9.8f, true},
                   Case{"Enemy", 10.2f, false}}) {
        SCOPED_TRACE(std::string(c.tag) + " at " + std::to_string(c.distance));
        Respawn("Guards_Engage");
        Enemy* victim = Guard("Guard");
        Enemy* other = Guard("Other");
        ASSERT_TRUE(victim && other && ThePlayer());
        Frames(1);
        victim->fieldOfView->SetEnabled(false);
        other->fieldOfView->SetEnabled(false);
        other->gameObject()->tag = c.tag;
        const Vector3 spot = victim->transform()->position();
        other->agent->Warp(spot + Vector3{c.distance * 0.7071f, 0, -c.distance * 0.7071f});
        other->agent->SetIsStopped(true);
        Frames(1);
        ThePlayer()->agent->Warp(spot);  // the player touches the guard
        for (int i = 0; i < 10 && victim->gameObject()->activeSelf(); ++i) Frames(1, 0.02f);
        ASSERT_FALSE(victim->gameObject()->activeSelf()) << "the touch killed the guard";
        EXPECT_EQ(other->movingToDeathPoint, c.hears);
        if (c.hears) {
            const Vector3 d = other->agent->destination() - spot;
            EXPECT_LE(std::fabs(d.x), 1.5f + 0.3f);  // nearest mesh point of the drawn spot
            EXPECT_LE(std::fabs(d.z), 1.5f + 0.3f);
            EXPECT_EQ(other->agent->speed, other->fastSpeed);
        } else {
            EXPECT_EQ(other->agent->speed, other->fastSpeed / GuardPace::kWalkSpeedDivisor);
        }
    }
}

// The player's death calms the regular guards (walking patrol, no chase left) and leaves the
// shielded and bonus guards as they are.
TEST_F(GuardPathsTest, ThePlayersDeathResetsTheRegularGuards) {
    for (const char* tag : {"Enemy", "EnemyShield", "EnemyBonus"}) {
        SCOPED_TRACE(tag);
        Respawn("Guards_Engage");
        Enemy* engaged = Guard("Guard");
        Enemy* other = Guard("Other");
        ASSERT_TRUE(engaged && other && ThePlayer());
        other->gameObject()->tag = tag;
        Frames(1);
        Seconds(0.5f);  // the near guard sees the player and alerts the other
        ASSERT_FALSE(engaged->searchingForPlayer);
        ASSERT_TRUE(other->fasterPatrol);
        ThePlayer()->health = 1;
        ThePlayer()->DamagePlayer();
        ASSERT_FALSE(ThePlayer()->alive());
        EXPECT_TRUE(engaged->searchingForPlayer);
        EXPECT_FALSE(engaged->fasterPatrol);
        EXPECT_EQ(engaged->agent->speed, engaged->fastSpeed / GuardPace::kWalkSpeedDivisor);
        const bool reset = std::string(tag) == "Enemy";
        EXPECT_EQ(other->fasterPatrol, !reset);
        EXPECT_EQ(other->agent->speed == other->fastSpeed, !reset);
        GameController::Instance()->Clear();
    }
}

// A guard that lost sight of the player runs after it for 4 to 7 half-second steps, aiming at
// where the player is at each step, then patrols again.
TEST_F(GuardPathsTest, AChaseLastsFourToSevenHalfSecondSteps) {
    std::set<int> lengths;  // in half seconds
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE(seed);
        Respawn("Guards_Sight");
        Enemy* g = Guard("Guard");
        ASSERT_TRUE(g);
        g->fieldOfView->SetEnabled(false);
        Frames(1);
        Random::InitState(seed);
        GameObject* target = g->player.get();
        ASSERT_TRUE(target);
        g->searchingForPlayer = false;
        g->StartChasingPlayer();
        EXPECT_TRUE(g->fasterPatrol);
        float t = 0;
        int aimed = 0;
        while (!g->searchingForPlayer && t < 5.0f) {
            target->transform()->SetPosition({std::sin(t) * 3, 0, 3});
            Frames(1, 0.05f);
            t += 0.05f;
            if (!g->searchingForPlayer &&
                Vector3::Distance(g->randomPos, target->transform()->position()) < 1e-4f)
                ++aimed;
        }
        ASSERT_TRUE(g->searchingForPlayer) << "the chase ended";
        const int steps = static_cast<int>(std::lround(t / 0.5f));
        EXPECT_NEAR(t, steps * 0.5f, 0.06f);
        EXPECT_GE(steps, 4);
        EXPECT_LE(steps, 7);
        EXPECT_GE(aimed, steps - 1) << "each step aims at the player anew";
        EXPECT_TRUE(g->fasterPatrol) << "it keeps running after the chase";
        lengths.insert(steps);
    }
    EXPECT_GE(lengths.size(), 3u);
}

// At a patrol point a guard either walks on at once or turns in place for 1 to 4 s, at 0.2 to
// 1 degree per frame, before it picks the next point.
TEST_F(GuardPathsTest, AtAPatrolPointAGuardWalksOnOrLooksAroundForOneToFourSeconds) {
    int walkedOn = 0, lookedAround = 0;
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE(seed);
        Random::InitState(seed);
        Respawn("Guards_Sight");
        Enemy* g = Guard("Guard");
        ASSERT_TRUE(g);
        g->fieldOfView->SetEnabled(false);
        Frames(1, 0.02f);  // standing on its destination: the look-around starts
        if (!g->startedTurning) {
            ++walkedOn;
            EXPECT_TRUE(g->agent->hasPath()) << "walks on to a new point";
            continue;
        }
        ++lookedAround;
        float t = 0;
        float lastYaw = g->transform()->eulerAngles().y;
        std::vector<float> steps;
        while (g->startedTurning && t < 5) {
            Frames(1, 0.02f);
            t += 0.02f;
            const float yaw = g->transform()->eulerAngles().y;
            if (g->startedTurning) steps.push_back(std::fabs(Mathf::DeltaAngle(lastYaw, yaw)));
            lastYaw = yaw;
        }
        EXPECT_FALSE(g->startedTurning);
        EXPECT_GE(t, 1.0f - 0.03f);
        EXPECT_LE(t, 4.0f + 0.03f);
        ASSERT_FALSE(steps.empty());
        const float step = steps[steps.size() / 2];
        EXPECT_GE(step, 0.2f - 1e-3f);
        EXPECT_LE(step, 1.0f + 1e-3f);
        for (float s : steps) EXPECT_NEAR(s, step, 1e-3f) << "one rate per look-around, per frame";
    }
    EXPECT_GT(walkedOn, 0);
    EXPECT_GT(lookedAround, 0);
}

}  // namespace
