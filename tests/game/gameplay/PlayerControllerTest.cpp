// The player controller on small fixture levels (tests/fixtures/player): steering by the
// held pointer, the dash, kills and their gems, damage, death, the retry and the fog mask.
#include <cmath>
#include <string>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/StateDump.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventKey.h"
#include "game/data/SaveData.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/Player.h"
#include "tests/game/GameFixture.h"

// Stand-in for the gem pickup's bookkeeping: a spilled gem counts itself into the level's
// gem total on its first frame, which is what the "+N" label reads.
class PlayerTestGemCounter : public Behaviour {
    NB_COMPONENT(PlayerTestGemCounter)
public:
    // Counting waits for the first frame, so gems spilled outside a frame leave the total
    // untouched until the next one. The death test relies on this to see 0 first and 12 a frame
    // later.
    void Start() override {
        GameController* gc = GameController::Instance();
        gc->SetTempGemInLevel(gc->TempGemInLevel() + 1);
    }
};
[[maybe_unused]] const bool kPlayerTestGemCounterRegistered =
    nb::ComponentRegistry::Add<PlayerTestGemCounter>();

namespace {

using nbtest::GameFixture;

// A quaternion and its negative describe the same rotation, hence the absolute value. For unit
// quaternions the limit 0.9999 allows about 1.6 degrees of difference.
bool Near(Quaternion a, Quaternion b) {
    return std::fabs(Quaternion::Dot(a, b)) > 0.9999f;
}

class PlayerControllerTest : public GameFixture {
protected:
    // The search path and the skin effect must be in place before a level is spawned, because the
    // player takes its speed and health from the effect at that point. Tests that change the
    // effect do so before calling Spawn.
    void SetUp() override {
        GameFixture::SetUp();
        Resources::PushSearchPath(NB_SOURCE_DIR "/tests/fixtures/player");
        NavMesh::ClearCache();
        SaveData::SetEffectType(EffectType::Standard);  // the worn skin's effect outlives a store
        SaveData::SetValueEffect(0);
        AddTopDownCamera();
        gc = GameController::Instance();
        Frames(1);  // the controller's first frame registers its handlers
    }
    // Undoes SetUp in reverse: the search path pushed after the base set-up is popped before the
    // base tear-down.
    void TearDown() override {
        Resources::PopSearchPath();
        GameFixture::TearDown();
    }

    // Spawns fixture level `index` (0-based) and runs its first frame.
    Player* Spawn(int index) {
        // Clearing first lets a test call Spawn repeatedly, as the loops over cases do, without
        // the previous level's guards and player staying around.
        gc->Clear();
        gc->SpawnLevel(index);
        Frames(2);
        Player* p = Player::instance.get();
        // A fatal assertion cannot be used in a function that returns a value, so this one only
        // records the failure. Callers have to check the returned pointer themselves before using
        // it.
        EXPECT_NE(p, nullptr) << Joined(errors);
        return p;
    }
    // Drops the height and puts world z into y. HoldAt takes its target in these same floor
    // coordinates, so {0, 5} means x = 0, z = 5.
    static Vector2 Floor(Vector3 p) { return {p.x, p.z}; }
    Vector3 BodyPos(Player* p) { return p->body()->transform()->position(); }
    static int Count(const char* tag) {
        return static_cast<int>(GameObject::FindGameObjectsWithTag(tag).size());
    }
    static GameObject* Guard(const char* tag) { return GameObject::FindGameObjectWithTag(tag); }

    GameController* gc = nullptr;
};

TEST_F(PlayerControllerTest, WalksTowardsTheHeldFingerAndKeepsTheLastDestinationAfterRelease) {
    Player* p = Spawn(0);
    ASSERT_TRUE(p);
    Vector3 start = BodyPos(p);
    EXPECT_FALSE(p->line->enabled()) << "no path yet, no line";

    HoldAt({0, 0});
    Seconds(0.5f);
    Vector3 mid = BodyPos(p);
    // At the base speed of 7 units per second, half a second covers at most 3.5 units, so asking
    // for 2 leaves room for speeding up.
    EXPECT_GT(mid.z, start.z + 2.0f) << "walks at once towards the finger";
    EXPECT_NEAR(mid.x, 0.0f, 0.3f);
    ASSERT_TRUE(p->line->enabled());
    ASSERT_GE(p->line->positionCount(), 60);  // two corners × 30
    EXPECT_LT(Vector2::Distance(Floor(p->line->GetPosition(0)), Floor(mid)), 0.6f);
    EXPECT_LT(Vector2::Distance(Floor(p->line->GetPosition(p->line->positionCount() - 1)), {0, 0}), 0.3f);
    ASSERT_EQ(p->line->widthCurve.length(), 4);
    EXPECT_FLOAT_EQ(p->line->widthCurve.keys()[0].value, 0.5f);
    EXPECT_FLOAT_EQ(p->line->widthCurve.keys()[2].value, 1.0f);
    EXPECT_FLOAT_EQ(p->line->widthCurve.keys()[3].value, 0.0f);
    EXPECT_GT(p->animator->GetFloat("Velocity"), 1.0f);

    Release();
    // The walk starts at z = -10, and 3 seconds at 7 units per second would cover 21 units. The
    // character therefore has time to arrive, and the check is about where it stops.
    Seconds(2.5f);
    EXPECT_LT(Vector2::Distance(Floor(BodyPos(p)), {0, 0}), 0.3f) << "the destination outlives the finger";

    // A new hold re-aims the walk; the pointer up leaves it alone again.
    HoldAt({6, 8});
    Seconds(0.3f);
    Release();
    Seconds(3.0f);
    EXPECT_LT(Vector2::Distance(Floor(BodyPos(p)), {6, 8}), 0.3f);
}

TEST_F(PlayerControllerTest, FacesTheSideOfTheFingerWithPictureAndLabels) {
    Player* p = Spawn(0);
    ASSERT_TRUE(p);
    // The character stands near x = 0, so -5 is to its left and 5 to its right. One frame is
    // enough for the turn and keeps the body from walking past the finger's x.
    HoldAt({-5, -10});
    Frames(1);
    EXPECT_TRUE(Near(p->playerSprite->transform()->localRotation(), Quaternion::Euler(260, -90, -90)));
    EXPECT_TRUE(Near(p->gemCollectTxt->transform()->localRotation(), Quaternion::Euler(0, 180, 0)));
    EXPECT_TRUE(Near(p->keyCollectTxt->transform()->localRotation(), Quaternion::Euler(0, 180, 0)));
    HoldAt({5, -10});
    Frames(1);
    EXPECT_TRUE(Near(p->playerSprite->transform()->localRotation(), Quaternion::Euler(90, 0, 0)));
    EXPECT_TRUE(Near(p->gemCollectTxt->transform()->localRotation(), Quaternion::identity()));
}

TEST_F(PlayerControllerTest, PausedOrUnstartedLevelIgnoresTheFinger) {
    Player* p = Spawn(0);
    ASSERT_TRUE(p);
    Vector3 start = BodyPos(p);
    gc->IsPause = true;
    HoldAt({0, 5});
    Seconds(0.5f);
    EXPECT_LT(Vector3::Distance(BodyPos(p), start), 0.05f);
    // The finger has not been lifted since the pause, so the walk has to start from the hold that
    // is still going on, without a new press.
    gc->IsPause = false;
    Seconds(0.5f);
    EXPECT_GT(BodyPos(p).z, start.z + 1.0f);
}

// Level 4 puts a guard 2 units from the player: standing still never dashes, walking does.
TEST_F(PlayerControllerTest, DashesOnlyWhileWalkingAndOnlyWithinRange) {
    Player* p = Spawn(3);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->listEnemy.size(), 2u);
    Seconds(1.0f);
    EXPECT_EQ(gc->enemyCount, 0) << "a standing character has no path and never lunges";

    // Walk sideways: the near guard (2 units) is reached by the lunge, the far one (6 units) is not.
    HoldAt({4, -10});
    // A short hold is enough: the destination outlives the release, so the character is still
    // walking when the search for a guard in range runs.
    Frames(3);
    Release();
    Seconds(0.3f);
    EXPECT_EQ(gc->enemyCount, 1);
    GameObject* near = GameObject::Find("NearGuard");
    ASSERT_TRUE(near);
    EXPECT_LT(Vector2::Distance(Floor(BodyPos(p)), Floor(near->transform()->position())), 0.6f)
        << "the lunge ends on the guard";
    ASSERT_EQ(p->listEnemy.size(), 1u) << "the reached guard leaves the dash list";
    EXPECT_EQ(p->listEnemy[0]->name, "FarGuard");
    EXPECT_FALSE(p->agent->isStopped()) << "the agent goes on after the lunge";
}

// A hold on a guard makes the character follow it; a tap on the floor or the start of a lunge
// ends that pursuit: the destination no longer follows the guard.
TEST_F(PlayerControllerTest, AFloorTapOrALungeEndsThePursuitOfAGuard) {
    // Both ways of ending a pursuit share the same preparation. The level is spawned anew for
    // each, since the guards are moved about during the pass.
    for (bool byLunge : {false, true}) {
        SCOPED_TRACE(byLunge ? "lunge" : "floor tap");
        Player* p = Spawn(3);
        ASSERT_TRUE(p);
        GameObject* near = GameObject::Find("NearGuard");
        GameObject* far = GameObject::Find("FarGuard");
        ASSERT_TRUE(near && far);
        near->transform()->SetPosition({8, 0, 12});  // out of lunge range for now
        HoldAt(Floor(far->transform()->position()));
        Frames(2);
        Release();
        // The finger is already up when the guard moves, so a destination that changes now can
        // only come from following the guard, not from the pointer.
        far->transform()->SetPosition({-6, 0, -4});
        Frames(2);
        // Without this check the last expectation could pass for a pursuit that never began.
        ASSERT_LT(Vector2::Distance(Floor(p->agent->destination()), {-6, -4}), 0.3f) << "pursuing the guard";

        if (byLunge) {
            // A guard comes within 2.5 units of the walking character.
            near->transform()->SetPosition(BodyPos(p) + Vector3{1.5f, 0, 0});
            // Called directly so that the lunge starts at a known moment; the guard stands 1.5
            // units away, inside the 2.5 unit range.
            ASSERT_TRUE(p->CheckNearestEnemy());
        } else {
            HoldAt({5, -12});
            Frames(1);
            Release();
        }
        const Vector3 aimed = p->agent->destination();
        // The guard moves 8 units, from z = -4 to z = 4. A pursuit still running would drag the
        // destination far beyond the tolerance of 0.001.
        far->transform()->SetPosition({-6, 0, 4});
        Frames(1);
        EXPECT_LT(Vector3::Distance(p->agent->destination(), aimed), 1e-3f) << "the pursuit has ended";
    }
}

TEST_F(PlayerControllerTest, KillsSpillGemsByGuardKindAndTheLabelShowsTheRunningTotal) {
    Player* p = Spawn(1);
    ASSERT_TRUE(p);
    // The totals add up over the loop: 15, then 15 + 17 = 32, then 32 + 10 = 42. The order of the
    // rows therefore matters.
    struct Case {
        const char* tag;
        int gems;
        int total;
    } cases[] = {{"Enemy", 15, 15}, {"EnemyShield", 17, 32}, {"EnemyBonus", 10, 42}};
    int kills = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        GameObject* guard = Guard(c.tag);
        ASSERT_TRUE(guard);
        int before = Count("Token");
        HoldAt(Floor(guard->transform()->position()));  // a hold on a guard chases it
        // Stops at the kill, or after 300 frames (5 seconds at 60 frames per second), so a guard
        // that is never reached fails the assertion below instead of hanging the test.
        for (int i = 0; i < 300 && gc->enemyCount == kills; ++i) Frames(1);
        Release();
        ASSERT_EQ(gc->enemyCount, kills + 1) << "the guard was reached and killed";
        ++kills;
        EXPECT_EQ(Count("Token") - before, c.gems);
        EXPECT_EQ(gc->TempGemInLevel(), c.total);

        GameObject* label = p->gemCollectTxt->gameObject();
        EXPECT_FALSE(label->activeSelf()) << "the label waits 0.65 s";
        // Counted from the kill, the label is checked at 0.75 s when it has appeared, at 1.05 s
        // when its rise has ended, and at 1.65 s when it must be hidden again.
        Seconds(0.75f);
        EXPECT_TRUE(label->activeSelf());
        EXPECT_EQ(p->gemCollectTxt->text, "+" + std::to_string(c.total));
        Seconds(0.3f);
        EXPECT_NEAR(p->gemCollectTxt->transform()->localPosition().y, 1.3f, 1e-4f);
        EXPECT_NEAR(p->gemCollectTxt->transform()->localPosition().x, 0.28f, 1e-4f);
        Seconds(0.6f);
        EXPECT_FALSE(label->activeSelf()) << "hidden half a second after the rise";
        // Step off the dead guard before aiming at the next one.
        p->agent->Warp({0, 0, -10});
        Frames(2);
    }
}

// A kill's "+N" and a key's "+1" shown at the same moment stand on separate lines.
TEST_F(PlayerControllerTest, GemAndKeyLabelsShownTogetherDoNotOverlap) {
    Player* p = Spawn(1);
    ASSERT_TRUE(p);
    GameObject* guard = Guard("Enemy");
    ASSERT_TRUE(guard);
    HoldAt(Floor(guard->transform()->position()));
    for (int i = 0; i < 300 && gc->enemyCount == 0; ++i) Frames(1);
    Release();
    ASSERT_EQ(gc->enemyCount, 1);
    // The key arrives 0.6 s after the kill and the labels are compared at 0.95 s. By then the gem
    // label, due at 0.65 s, is showing and has not yet been hidden.
    Seconds(0.6f);
    auto keyPrefab = Resources::Load<Prefab>("Prefabs/Key");
    ASSERT_TRUE(keyPrefab);
    Instantiate(*keyPrefab, BodyPos(p), Quaternion::identity(), gc->levelGO->transform());
    Seconds(0.35f);
    TextMesh* gem = p->gemCollectTxt.get();
    TextMesh* key = p->keyCollectTxt.get();
    ASSERT_TRUE(gem->gameObject()->activeSelf() && key->gameObject()->activeSelf());
    const float gap = std::fabs(gem->transform()->localPosition().y - key->transform()->localPosition().y);
    // Two centred lines need half of each height between them, so a gap as large as the taller one
    // is enough whichever label is higher.
    EXPECT_GE(gap, std::max(gem->lineHeightWorld(), key->lineHeightWorld()));
}

TEST_F(PlayerControllerTest, BulletCostsOneHealthPointAndNothingDuringTheBlink) {
    Player* p = Spawn(0);
    ASSERT_TRUE(p);
    p->DamagePlayer();
    EXPECT_EQ(p->health, 4);
    EXPECT_TRUE(gc->TakenDamage());
    EXPECT_EQ(p->playerSprite->color, Color::red());

    EventDispatcher::Instance()->Dispatch(EventKey::RetryLevel{});  // the controller opens the window
    ASSERT_TRUE(gc->Immortal());
    EXPECT_EQ(p->health, 5) << "a retry restores the start health";
    bool sawRed = false, sawWhite = false;
    // Twenty frames are a third of a second, well inside the immortal window. Hitting and reading
    // the colour in the same pass shows that the blink goes on while damage is refused.
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        p->DamagePlayer();
        (p->playerSprite->color == Color::red() ? sawRed : sawWhite) = true;
    }
    EXPECT_EQ(p->health, 5) << "no damage while immortal";
    EXPECT_TRUE(sawRed && sawWhite) << "the picture blinks";
    Seconds(2.9f);
    EXPECT_FALSE(gc->Immortal());
    EXPECT_EQ(p->playerSprite->color, Color::white()) << "the blink ends white";
    p->DamagePlayer();
    EXPECT_EQ(p->health, 4);

    // A second retry gives a full window again.
    EventDispatcher::Instance()->Dispatch(EventKey::RetryLevel{});
    // The window has to be open at 2.8 s and closed at 3.2 s. Anything left over from the first
    // retry that ended it early would let the hit at 2.8 s cost a health point.
    Seconds(2.8f);
    p->DamagePlayer();
    EXPECT_EQ(p->health, 5);
    EXPECT_TRUE(gc->Immortal());
    Seconds(0.4f);
    EXPECT_FALSE(gc->Immortal());
}

TEST_F(PlayerControllerTest, FinishedLevelOnlyStopsTheAgentAndHidesTheLine) {
    Player* p = Spawn(0);
    ASSERT_TRUE(p);
    HoldAt({0, 5});
    Seconds(0.2f);
    ASSERT_TRUE(p->line->enabled());
    gc->SetIsFinish(true);
    Frames(1);
    EXPECT_FALSE(p->line->enabled());
    p->DamagePlayer();
    EXPECT_EQ(p->health, 5);
    EXPECT_TRUE(p->agent->isStopped());
    EXPECT_FALSE(p->CheckNearestEnemy());
}

TEST_F(PlayerControllerTest, DeathSpillsGemsAndKeysAndTheRetryRevivesInPlace) {
    Player* p = Spawn(2);
    ASSERT_TRUE(p);
    HoldAt({0, -1});  // over both keys of the level
    Seconds(1.5f);
    Release();
    EXPECT_EQ(gc->TempKeyInLevel(), 2);
    EXPECT_EQ(Count("Key"), 0) << "picked keys are destroyed";
    // Two keys were picked up, yet the label reads +1: it announces a single pick-up, unlike the
    // gem label, which shows the running total.
    EXPECT_EQ(p->keyCollectTxt->text, "+1");

    // The level's gem total decides how many gems the death throws out, so setting 12 here leads
    // to the 12 tokens counted below.
    gc->SetTempGemInLevel(12);
    // The start health is 5 and a hit opens no immortal window, so five hits in a row within one
    // frame are fatal.
    for (int i = 0; i < 5; ++i) p->DamagePlayer();
    Vector3 diedAt = BodyPos(p);
    EXPECT_FALSE(p->body()->activeSelf()) << "the body goes down";
    EXPECT_FALSE(gc->IsStart());
    EXPECT_TRUE(gc->IsFinish());
    EXPECT_FALSE(p->animator->enabled());
    EXPECT_EQ(p->playerSprite->sprite.path, "art/characters/player_dead");
    EXPECT_EQ(p->playerSprite->color, Color::red());
    EXPECT_EQ(Count("Token"), 12);
    EXPECT_EQ(Count("Key"), 2);
    EXPECT_EQ(gc->TempKeyInLevel(), 0);
    EXPECT_EQ(GameObject::FindGameObjectWithTag("Player"), nullptr);
    EXPECT_EQ(gc->TempGemInLevel(), 0) << "thrown out";
    Frames(1);
    EXPECT_EQ(gc->TempGemInLevel(), 12) << "the spilled gems count themselves back";
    Seconds(1.6f);  // the loss is announced

    EventDispatcher::Instance()->Dispatch(EventKey::RetryLevel{});
    Frames(1);
    EXPECT_TRUE(p->body()->activeSelf());
    EXPECT_EQ(p->health, 5);
    EXPECT_TRUE(p->animator->enabled());
    EXPECT_EQ(p->playerSprite->sprite.path, "art/characters/player_0");
    EXPECT_LT(Vector3::Distance(BodyPos(p), diedAt), 0.05f) << "revived where it died";
    EXPECT_TRUE(gc->IsStart());
    EXPECT_TRUE(gc->Immortal());
}

TEST_F(PlayerControllerTest, FogMaskShrinksAfterTheLightsGoOutAndGrowsAwayWhenFixed) {
    Player* p = Spawn(0);
    ASSERT_TRUE(p);
    GameObject* fog = p->FOG.get();
    ASSERT_TRUE(fog);
    EXPECT_FALSE(fog->activeSelf());
    // The pause is set by hand so that its end can be observed: the fog sequence itself must clear
    // it when the mask has finished shrinking.
    gc->IsPause = true;
    EventDispatcher::Instance()->Dispatch(EventKey::ActiveFog{});
    Seconds(2.9f);
    EXPECT_FALSE(fog->activeSelf());
    Seconds(0.5f);
    EXPECT_TRUE(fog->activeSelf());
    EXPECT_NEAR(fog->transform()->localScale().x, 3.5f, 1e-4f);
    EXPECT_FALSE(gc->IsPause) << "the player gets control once the hole is open";

    // The opening sequence has just cleared the pause, so it is set again; otherwise the final
    // check would hold without DeActiveFog doing anything.
    gc->IsPause = true;
    EventDispatcher::Instance()->Dispatch(EventKey::DeActiveFog{});
    Seconds(0.4f);
    EXPECT_FALSE(fog->activeSelf());
    EXPECT_NEAR(fog->transform()->localScale().x, 12.0f, 1e-4f);
    EXPECT_FALSE(gc->IsPause);
}

TEST_F(PlayerControllerTest, SkinEffectRaisesSpeedOrHealthRoundedUp) {
    struct Case {
        EffectType type;
        int value;
        float speed;
        int health;
    } cases[] = {
        {EffectType::Standard, 0, 7.0f, 5}, {EffectType::Speed, 10, 8.0f, 5},  // 7 + ceil(0.7)
        {EffectType::Speed, 30, 10.0f, 5},                                     // 7 + ceil(2.1)
        {EffectType::Health, 20, 7.0f, 6},                                     // 5 + ceil(1.0)
        {EffectType::Health, 50, 7.0f, 8},                                     // 5 + ceil(2.5)
    };
    for (const Case& c : cases) {
        // Joins type and value into one number for the failure message. The values stay below
        // 1000, so no two rows share a label.
        SCOPED_TRACE(static_cast<int>(c.type) * 1000 + c.value);
        SaveData::SetEffectType(c.type);
        SaveData::SetValueEffect(c.value);
        Player* p = Spawn(0);
        ASSERT_TRUE(p);
        EXPECT_FLOAT_EQ(p->agent->speed, c.speed);
        EXPECT_EQ(p->health, c.health);
        EXPECT_EQ(p->startHealth, c.health) << "the revive health includes the skin";
    }
}

TEST_F(PlayerControllerTest, StateDumpReportsThePlayer) {
    Player* p = Spawn(0);
    ASSERT_TRUE(p);
    p->DamagePlayer();
    // One hit is enough to tell the current health from the start value, and it must leave both
    // the alive and the immortal entries as they were. Index 2 of the position is z, where the
    // level starts the player at -10.
    Json j = StateDump::Collect()["Player"];
    EXPECT_EQ(j["health"], 4);
    EXPECT_EQ(j["alive"], true);
    EXPECT_EQ(j["immortal"], false);
    ASSERT_TRUE(j["position"].is_array());
    EXPECT_NEAR(j["position"][2].get<float>(), -10.0f, 0.1f);
}

}  // namespace
