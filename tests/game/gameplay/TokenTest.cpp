// Gems and keys over the level lifecycle: counting on coming alive, the delayed flight,
// the death-and-retry cycle, removal by a new level or abandonment, gems laid out in a level
// counting on pickup, the key spin.
#include <cmath>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tween.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventKey.h"
#include "game/core/PoolExtensions.h"
#include "game/gameplay/EnemyTut.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/Key.h"
#include "game/gameplay/Player.h"
#include "game/gameplay/Token.h"
#include "tests/game/GameFixture.h"

using namespace nb;

namespace {

class TokenTest : public nbtest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Resources::PushSearchPath(NB_SOURCE_DIR "/tests/fixtures/pickups");
        LoadGameScene();
        auto rig = Resources::Load<Prefab>("Prefabs/Managers/FollowPlayer");
        ASSERT_TRUE(rig);
        Instantiate(*rig);
        Frames(1);
        // Level index 3 (Level_004): from the fourth level on a loss waits for the user
        // instead of restarting the level, so gems and keys lie until the retry.
        GameController::Instance()->SpawnLevel(kLevel);
        Frames(2);
        ASSERT_TRUE(Body()) << Joined(errors);
    }
    void TearDown() override {
        Resources::PopSearchPath();
        GameFixture::TearDown();
    }

    static constexpr int kLevel = 3;
    static GameController* gc() { return GameController::Instance(); }
    static GameObject* Body() { return GameObject::FindGameObjectWithTag("Player"); }
    static Player* ThePlayer() { return Player::instance.get(); }
    static std::vector<Token*> Gems() { return World::Get().FindObjectsOfType<Token>(); }
    static std::vector<Key*> Keys() { return World::Get().FindObjectsOfType<Key>(); }

    // Spawns gems the way a kill does: at the body, counted when they come alive.
    void Spill(int n, Vector3 at) {
        auto prefab = Resources::Load<Prefab>("Prefabs/Token");
        ASSERT_TRUE(prefab);
        for (int i = 0; i < n; ++i)
            Instantiate(*prefab, at, Quaternion::identity(), gc()->levelGO->transform());
    }
    // Events reach the pickups from inside a frame, as in the game (their removal then waits
    // for the end of the frame).
    template <class E>
    void DispatchInFrame(E e) {
        Tween::DelayedCall(0.0f, [e] { EventDispatcher::Instance()->Dispatch(e); });
        Frames(1);
    }
    void KillThePlayer() {
        Player* p = ThePlayer();
        ASSERT_TRUE(p);
        gc()->SetImmortal(false);
        while (p->alive()) p->DamagePlayer();
    }
};

TEST_F(TokenTest, GemsCountOnComingAliveThenFlyToThePlayerAndVanishWithinATenth) {
    const Vector3 at = Body()->transform()->position() + Vector3{0, 0, 1.0f};
    Spill(12, at);
    EXPECT_EQ(gc()->TempGemInLevel(), 0) << "not alive before their first frame";
    Frames(1);
    EXPECT_EQ(gc()->TempGemInLevel(), 12);
    ASSERT_EQ(Gems().size(), 12u);
    for (Token* g : Gems()) {
        const Vector3 d = g->transform()->position() - at;
        EXPECT_LE(std::fabs(d.x), 2.0f + 1e-4f);
        EXPECT_LE(std::fabs(d.z), 2.0f + 1e-4f);
        EXPECT_NEAR(g->transform()->localEulerAngles().x, 270.0f, 0.01f);  // -90 about x
    }
    // Still lying for the first half second, all gone shortly after 0.7 s (at most ~2.9
    // units at 20 units per second takes 0.15 s).
    Seconds(0.45f);
    EXPECT_EQ(Gems().size(), 12u);
    for (Token* g : Gems()) EXPECT_FALSE(g->flying());
    Seconds(0.45f);
    EXPECT_TRUE(Gems().empty());
    EXPECT_EQ(gc()->TempGemInLevel(), 12) << "arrival counts nothing";
}

TEST_F(TokenTest, AFlyingGemMovesAtTwentyUnitsPerSecond) {
    Spill(1, Body()->transform()->position() + Vector3{0, 0, 4});
    Frames(1);
    Token* g = Gems().at(0);
    g->CancelInvoke();
    g->StartMoving();
    ASSERT_TRUE(g->flying());
    const Vector3 body = Body()->transform()->position();
    const float before = Vector3::Distance(g->transform()->position(), body);
    Frames(6);  // 0.1 s
    ASSERT_FALSE(Gems().empty());
    const float after = Vector3::Distance(g->transform()->position(), body);
    EXPECT_NEAR(before - after, 2.0f, 0.05f);
}

TEST_F(TokenTest, TheGemLabelAfterAKillAlreadyHoldsThatKillsGems) {
    GameObject* guard = GameObject::Find("Guard1");
    ASSERT_TRUE(guard);
    // Touching a tutorial guard kills it and spills 15 gems.
    guard->transform()->SetPosition(Body()->transform()->position());
    int frames = 0;
    while (Gems().empty() && frames < 30) Frames(1), ++frames;
    ASSERT_FALSE(Gems().empty()) << "the touch kills the guard";
    guard->SetActive(false);
    Seconds(0.7f);
    EXPECT_EQ(gc()->TempGemInLevel(), 15);
    TextMesh* label = ThePlayer()->gemCollectTxt.get();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text, "+15");
}

TEST_F(TokenTest, GemsSpilledByADeathLieStillUntilARetryThenFlyBack) {
    Spill(5, Body()->transform()->position());
    Seconds(1.0f);
    ASSERT_EQ(gc()->TempGemInLevel(), 5);
    ASSERT_TRUE(Gems().empty());

    KillThePlayer();
    EXPECT_EQ(gc()->TempGemInLevel(), 0);
    Frames(1);
    EXPECT_EQ(gc()->TempGemInLevel(), 5) << "the thrown-out gems count themselves back";
    Seconds(2.0f);
    ASSERT_EQ(Gems().size(), 5u) << "no living player: they stay where they fell";
    for (Token* g : Gems()) EXPECT_FALSE(g->flying());

    EventDispatcher::Instance()->Dispatch(EventKey::RetryLevel{});
    Seconds(0.35f);
    EXPECT_EQ(Gems().size(), 5u);
    Seconds(0.6f);
    EXPECT_TRUE(Gems().empty());
    EXPECT_EQ(gc()->TempGemInLevel(), 5);
}

TEST_F(TokenTest, ANewLevelOrAbandoningTheLevelRemovesLyingGems) {
    for (bool abandon : {false, true}) {
        SCOPED_TRACE(abandon ? "OnOutTime" : "StartNewGame");
        KillThePlayer();
        Spill(3, Body() ? Body()->transform()->position() : Vector3{0, 0, -5});
        Seconds(1.0f);
        ASSERT_FALSE(Gems().empty());
        if (abandon)
            DispatchInFrame(EventKey::OnOutTime{});
        else
            DispatchInFrame(EventKey::StartNewGame{1, false});
        EXPECT_TRUE(Gems().empty());
        gc()->Clear();
        gc()->SpawnLevel(kLevel);
        Frames(2);
    }
}

TEST_F(TokenTest, KeysThrownOutAtDeathComeBackOnceEachOnARetry) {
    gc()->SetTempKeyInLevel(3);
    KillThePlayer();
    EXPECT_EQ(gc()->TempKeyInLevel(), 0);
    Frames(1);
    ASSERT_EQ(Keys().size(), 3u);
    Seconds(1.0f);
    EXPECT_EQ(Keys().size(), 3u) << "keys wait for the retry";

    EventDispatcher::Instance()->Dispatch(EventKey::RetryLevel{});
    EXPECT_EQ(gc()->TempKeyInLevel(), 3);
    for (Key* k : Keys()) EXPECT_NE(k->gameObject()->tag, "Key") << "a counted key is no pickup any more";
    Seconds(1.0f);
    EXPECT_TRUE(Keys().empty());
    EXPECT_EQ(gc()->TempKeyInLevel(), 3) << "reaching the player does not count them again";
}

TEST_F(TokenTest, APlacedGemCountsOnlyWhenThePlayerTouchesItAndThenOnce) {
    auto prefab = Resources::Load<Prefab>("Prefabs/Token");
    ASSERT_TRUE(prefab);
    const Vector3 spot = Body()->transform()->position() + Vector3{3, 0, 3};
    GameObject* go = Instantiate(*prefab, spot, Quaternion::identity(), gc()->levelGO->transform());
    Token* gem = go->GetComponent<Token>();
    gem->placed = true;
    Seconds(1.0f);
    EXPECT_EQ(gc()->TempGemInLevel(), 0) << "a laid-out gem is not counted for being there";
    EXPECT_EQ(go->transform()->position(), spot) << "no scatter";
    EXPECT_FALSE(gem->flying());

    // A revive calls spilled gems over; an untouched one stays where it lies.
    ThePlayer()->Revive();
    EventDispatcher::Instance()->Dispatch(EventKey::RetryLevel{});
    Seconds(1.0f);
    ASSERT_EQ(Gems().size(), 1u);
    EXPECT_EQ(gc()->TempGemInLevel(), 0);

    Body()->transform()->SetPosition(spot);
    Frames(2);
    EXPECT_EQ(gc()->TempGemInLevel(), 1);
    Seconds(0.5f);
    EXPECT_TRUE(Gems().empty()) << "picked up: it flies the last bit to the body and vanishes";
    EXPECT_EQ(gc()->TempGemInLevel(), 1) << "counted once";
}

// Only the keys the player had picked up come back with a continue: a key of the level that
// was never picked up stays where it lies, still a pickup.
TEST_F(TokenTest, AContinueReturnsOnlyThePickedUpKeys) {
    auto prefab = Resources::Load<Prefab>("Prefabs/Key");
    ASSERT_TRUE(prefab);
    const Vector3 far = Body()->transform()->position() + Vector3{6, 0, 6};
    Ref<GameObject> lying(Instantiate(*prefab, far, Quaternion::identity(), gc()->levelGO->transform()));
    gc()->SetTempKeyInLevel(1);
    KillThePlayer();
    Frames(1);
    EventDispatcher::Instance()->Dispatch(EventKey::RetryLevel{});
    EXPECT_EQ(gc()->TempKeyInLevel(), 1);
    Seconds(1.0f);
    ASSERT_TRUE(lying);
    EXPECT_EQ(lying->tag, "Key");
    EXPECT_LT(Vector3::Distance(lying->transform()->position(), far), 1e-3f);
    EXPECT_EQ(Keys().size(), 1u);
}

TEST_F(TokenTest, AKeySpinsAboutItsOwnZAtTwentyFourDegreesPerSecond) {
    auto prefab = Resources::Load<Prefab>("Prefabs/Key");
    ASSERT_TRUE(prefab);
    GameObject* key = Instantiate(*prefab, {3, 0, 3}, Quaternion::identity());
    Frames(1);
    const Quaternion start = key->transform()->localRotation();
    Seconds(1.0f);
    const Quaternion expected = start * Quaternion::Euler(0, 0, -24.0f);
    EXPECT_LT(Quaternion::Angle(key->transform()->localRotation(), expected), 0.6f);
    Key* k = key->GetComponent<Key>();
    key->SetActive(false);
    EXPECT_FALSE(k->rotate.IsActive());
    key->SetActive(true);
    EXPECT_TRUE(k->rotate.IsActive());
}

}  // namespace

// A long session replays levels for hours: whatever a round of play spawned (more bullets than
// the pool holds, gems and keys spilled by a death) is gone after Clear, so the number of live
// objects stays flat from one round to the next.
TEST_F(TokenTest, NothingARoundOfPlaySpawnedOutlivesItsLevel) {
    std::vector<size_t> afterClear;
    for (int round = 0; round < 4; ++round) {
        if (round > 0) gc()->SpawnLevel(kLevel);
        Frames(2);
        for (int i = 0; i < GameController::kBulletPoolSize + 5; ++i)
            ASSERT_TRUE(PoolExtensions::Spawn(gc()->bullet, Vector3(), Quaternion::identity(), true));
        gc()->SetTempGemInLevel(12);
        gc()->SetTempKeyInLevel(2);
        KillThePlayer();
        Frames(1);
        ASSERT_EQ(Gems().size(), 12u) << "round " << round;
        ASSERT_EQ(Keys().size(), 2u) << "round " << round;
        gc()->Clear();
        Frames(1);
        afterClear.push_back(World::Get().liveObjectCount());
    }
    // The first round may fill pools and caches for good; later rounds add nothing.
    EXPECT_EQ(afterClear[2], afterClear[1]);
    EXPECT_EQ(afterClear[3], afterClear[1]);
}
