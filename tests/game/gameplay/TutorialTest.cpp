// The first tutorial level: the hint sequence driven by step zones, the scripted guards,
// and the pointing hand.
#include <cmath>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventKey.h"
#include "game/gameplay/AnimHand.h"
#include "game/gameplay/EnemyTut.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/LevelData.h"
#include "game/gameplay/Player.h"
#include "tests/game/GameFixture.h"

using namespace nb;

namespace {

// Runs the game scene with the tutorial fixtures' level 0 and checks how its hints, its guards and
// its pointing hand react. SetUp keeps a raw pointer to the spawned level, which Shown reads; the
// tests then advance time and cause steps by walking the player into the zone or by dispatching
// the step event through Step. Guards are looked up by name in the live scene, so a lookup has to
// follow the spawn. The second half of the code uses a separate fixture to compare hint bands with
// step zones geometrically, level by level.
class TutorialTest : public nbtest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Pushed before the first load of this setup, so that the rig and the level can be found
        // among the fixtures; TearDown pops it again.
        Resources::PushSearchPath(NB_SOURCE_DIR "/tests/fixtures/tutorial");
        LoadGameScene();
        auto rig = Resources::Load<Prefab>("Prefabs/Managers/FollowPlayer");
        ASSERT_TRUE(rig);
        Instantiate(*rig);
        Frames(1);
        GameController::Instance()->SpawnLevel(0);
        Frames(1);
        level = GameController::Instance()->levelGO.get();
        ASSERT_TRUE(level) << Joined(errors);
        // Shown indexes maskTuts without a bounds check and the tests use 0 and 1, so the setup
        // insists on two hints.
        ASSERT_EQ(level->maskTuts.size(), 2u);
    }
    void TearDown() override {
        Resources::PopSearchPath();
        GameFixture::TearDown();
    }
    bool Shown(int i) const { return level->maskTuts[i]->activeSelf(); }
    // Gives null both when the object is absent and when it lacks the component, so callers assert
    // before they dereference.
    static EnemyTut* Guard(const char* name) {
        GameObject* go = GameObject::Find(name);
        return go ? go->GetComponent<EnemyTut>() : nullptr;
    }
    static GameObject* Body() { return GameObject::FindGameObjectWithTag("Player"); }
    static void Step() { EventDispatcher::Instance()->Dispatch(EventKey::OnNextStepTut{}); }

    LevelData* level = nullptr;
};

TEST_F(TutorialTest, TheFirstHintAppearsAfterThreeQuartersOfASecond) {
    EXPECT_FALSE(Shown(0));
    EXPECT_FALSE(Shown(1));
    // The two waits bracket the delay: 0.6 s is short of 0.75 s, and 0.6 + 0.25 = 0.85 s is past
    // it.
    Seconds(0.6f);
    EXPECT_FALSE(Shown(0));
    Seconds(0.25f);
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(Shown(1));
}

TEST_F(TutorialTest, WalkingIntoTheStepZoneShowsTheNextHintAndSendsTheGuards) {
    Seconds(1.0f);
    EnemyTut* a = Guard("GuardA");
    EnemyTut* b = Guard("GuardB");
    ASSERT_TRUE(a && b);
    // Read before the step, because the step multiplies the agent's speed.
    const float walk = a->agent->speed;

    // A kill does not advance the hints: only the zones do.
    EventDispatcher::Instance()->Dispatch(EventKey::OnHitEnemy{});
    EXPECT_TRUE(Shown(0));

    HoldAt({0, -1.5f});  // the step zone
    // Stops on the frame the first hint goes, so the checks see the state right after one step.
    // The limit of 180 frames turns a player who never arrives into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 180 && Shown(0); ++i) Frames(1);
    Release();
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_EQ(level->currentMask, 1);
    // GuardA has two points and runs to the second; GuardB has one and stays.
    EXPECT_TRUE(a->movingToDeathPoint);
    EXPECT_NEAR(a->agent->speed, walk * 2.5f, 1e-4f);
    EXPECT_LT(Vector3::Distance(a->agent->destination(), a->posMove[1]->position()), 0.3f);
    EXPECT_FALSE(b->movingToDeathPoint);

    // Past the last hint further steps change nothing.
    Step();
    EXPECT_FALSE(Shown(0));
    EXPECT_FALSE(Shown(1));
    // The index runs 0, 1, 2 and stays at 2, the number of hints, which selects none of them.
    EXPECT_EQ(level->currentMask, 2);
    Step();
    EXPECT_EQ(level->currentMask, 2);
    EXPECT_FALSE(Shown(0));
    EXPECT_FALSE(Shown(1));
}

TEST_F(TutorialTest, KillingATutorialGuardSendsTheOtherToItsFirstPointAndCounts) {
    Seconds(1.0f);
    EnemyTut* a = Guard("GuardA");
    EnemyTut* b = Guard("GuardB");
    ASSERT_TRUE(a && b);
    // Putting the guard on the player's position replaces a chase; the following frames let the
    // contact kill it.
    a->transform()->SetPosition(Body()->transform()->position());
    Frames(3);
    EXPECT_TRUE(a->dead());
    EXPECT_FALSE(a->gameObject()->activeSelf());
    // The dead picture stays on the floor although its body is switched off.
    ASSERT_TRUE(a->spriteEnemy);
    EXPECT_TRUE(a->spriteEnemy->gameObject()->activeInHierarchy());
    EXPECT_TRUE(a->spriteEnemy->sprite.get() == a->deadSprite.get());
    EXPECT_EQ(GameController::Instance()->enemyCount, 1) << "a kill before any step still counts";
    // On a step GuardB stays put because it has one point, but a kill sends it to that point,
    // posMove[0].
    EXPECT_TRUE(b->movingToDeathPoint);
    EXPECT_LT(Vector3::Distance(b->agent->destination(), b->posMove[0]->position()), 0.3f);
    // A dead guard no longer listens to steps.
    a->movingToDeathPoint = false;
    // The flag was cleared by hand just before, so a guard that still listened would set it again
    // here.
    Step();
    EXPECT_FALSE(a->movingToDeathPoint);

    b->transform()->SetPosition(Body()->transform()->position());
    Frames(3);
    EXPECT_TRUE(b->dead());
    EXPECT_EQ(GameController::Instance()->enemyCount, 2);
}

TEST_F(TutorialTest, SpeedChangesAreGuardedByTheRunningSpeed) {
    EnemyTut* a = Guard("GuardA");
    ASSERT_TRUE(a);
    const float walk = a->agent->speed, turn = a->agent->angularSpeed, acc = a->agent->acceleration;
    a->SlowDownAgent();  // already walking: nothing
    EXPECT_FLOAT_EQ(a->agent->speed, walk);
    a->SpeedUpAgent();
    a->SpeedUpAgent();  // a second call changes nothing
    // Without the guard, two calls would give walk * 2.5 * 2.5 = walk * 6.25.
    EXPECT_FLOAT_EQ(a->agent->speed, walk * 2.5f);
    EXPECT_FLOAT_EQ(a->agent->angularSpeed, turn * 2.0f);
    EXPECT_FLOAT_EQ(a->agent->acceleration, acc * 3.0f);
    a->SlowDownAgent();
    EXPECT_FLOAT_EQ(a->agent->speed, walk);
}

TEST_F(TutorialTest, TheHandInTheLevelMovesDiagonallyAndBack) {
    while (!Shown(0)) Frames(1);
    // The loop above waits frame by frame, so it ends on the frame that shows the hint and the
    // hand can be read before it moves off.
    std::vector<AnimHand*> hands = World::Get().FindObjectsOfType<AnimHand>();
    ASSERT_EQ(hands.size(), 1u);
    Transform* t = hands[0]->transform();
    const Vector3 start{1.2f, 0.7f, -0.4f};  // where the first hint holds it
    EXPECT_LT(Vector3::Distance(t->position(), start), 1e-4f) << "it starts on its first frame";
    Seconds(0.4f);
    // The outward leg takes 0.4 s and moves x and z by -1.5 each, from (1.2, -0.4) to (-0.3,
    // -1.9), with the height unchanged.
    EXPECT_NEAR(t->position().x, start.x - 1.5f, 0.06f);
    EXPECT_NEAR(t->position().z, start.z - 1.5f, 0.06f);
    EXPECT_NEAR(t->position().y, start.y, 1e-4f);
    Seconds(0.4f);
    EXPECT_NEAR(t->position().x, start.x, 0.06f);
    EXPECT_NEAR(t->position().z, start.z, 0.06f);
}

}  // namespace

// ---- the real tutorial levels ----

namespace {

// Unlike TutorialTest it pushes no search path, so the tutorial fixtures do not stand in for the
// game's levels.
class TutorialLayoutTest : public nbtest::GameFixture {};

// The floor rectangle (x, z) a flat sprite covers.
Rect FloorRect(const SpriteRenderer* sr) {
    const Vector2 size = sr->sprite ? sr->sprite->sizeInUnits() : Vector2{0, 0};
    const Vector3 s = sr->transform()->lossyScale();
    const Vector3 p = sr->transform()->position();
    // A mirrored sprite has a negative scale, which would put xMin beyond xMax, hence the absolute
    // values. The sprite's own y runs along world z: size 2 x 1 with scale (-1.5, 2) at x 4, z 1
    // covers x 2.5..5.5 and z 0..2. Rotation is not read.
    const float w = size.x * std::fabs(s.x), d = size.y * std::fabs(s.y);
    return {p.x - w * 0.5f, p.z - d * 0.5f, w, d};
}
// The comparisons are strict, so rectangles that only share an edge do not overlap: for 0..2 and
// 2..4 the test 2 < 2 fails. The y of these rectangles is world z.
bool Overlap(const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// No hint's text band covers a step zone's ring on the tutorial levels.
TEST_F(TutorialLayoutTest, HintTextLeavesTheStepZonesInSight) {
    LoadGameScene();
    Frames(1);
    GameController* gc = GameController::Instance();
    int checked = 0;
    for (int level = 0; level < 50; ++level) {
        // The zone search below covers the whole scene, so the previous level has to go first or
        // its rings would be compared with this level's hints.
        gc->Clear();
        gc->SpawnLevel(level);
        LevelData* data = gc->levelGO.get();
        ASSERT_TRUE(data);
        if (!data->isLevelTut) continue;
        SCOPED_TRACE("level " + std::to_string(level + 1));
        std::vector<Rect> rings;
        for (GameObject* zone : GameObject::FindGameObjectsWithTag("StepTut"))
            for (SpriteRenderer* sr : zone->GetComponentsInChildren<SpriteRenderer>(true))
                rings.push_back(FloorRect(sr));
        ASSERT_FALSE(rings.empty());
        for (const Ref<GameObject>& hint : data->maskTuts) {
            if (!hint) continue;
            Transform* band = hint->transform()->Find("Band");
            if (!band) continue;
            auto* sr = band->gameObject()->GetComponent<SpriteRenderer>();
            ASSERT_TRUE(sr);
            const Rect text = FloorRect(sr);
            for (const Rect& ring : rings) {
                EXPECT_FALSE(Overlap(text, ring))
                    << hint->name << " band z " << text.yMin() << ".." << text.yMax() << " over a ring at z "
                    << ring.yMin() << ".." << ring.yMax();
                ++checked;
            }
        }
    }
    // Empty hints and hints without a band are skipped, so the loop alone could pass without
    // comparing anything; the counter rules that out.
    EXPECT_GT(checked, 0);
}

}  // namespace
