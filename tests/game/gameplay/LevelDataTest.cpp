/*
 * Loads the real GameScene, spawns a tutorial level and walks its hints by dispatching
 * OnNextStepTut. The level shows the hints in turn, the first after a delay, and later steps
 * change nothing once the last hint is gone. Clearing the level at the end must also take its
 * event handler out of the dispatcher.
 */
#include "engine/assets/Prefab.h"
#include "game/core/EventKey.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/LevelData.h"
#include "tests/game/GameTestFixture.h"

namespace {

class LevelDataTest : public GameTest {};

TEST_F(LevelDataTest, StepZonesWalkTheHintSequenceOnce) {
    World::Get().SetSceneLoader(LoadSceneFromContent);
    ASSERT_TRUE(World::Get().LoadSceneNow("GameScene")) << ::testing::PrintToString(lines);
    World::Get().Frame(0.02f);
    GameController::Instance()->SpawnLevel(2);  // Level_003 is a tutorial level
    LevelData* level = GameController::Instance()->levelGO.get();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->MaskTuts().size(), 2u);
    ASSERT_EQ(level->StepTuts1().size(), 2u);
    EXPECT_EQ(level->StepTuts1()[0].tutsType, TutsType::GoToArea);
    GameObject* h0 = level->maskTuts[0].get();
    GameObject* h1 = level->maskTuts[1].get();
    h0->SetActive(true);
    World::Get().Frame(0.02f);  // first frame hides hint 0 ...
    EXPECT_FALSE(h0->activeSelf());
    RunFor(0.76f);  // ... and shows it 0.75 s later
    EXPECT_TRUE(h0->activeSelf());

    auto step = [] { EventDispatcher::Instance()->Dispatch(EventKey::OnNextStepTut{}); };
    step();
    EXPECT_FALSE(h0->activeSelf());
    EXPECT_TRUE(h1->activeSelf());
    step();
    EXPECT_FALSE(h1->activeSelf());
    // With two hints, currentMask 2 is one past the last index. The next step must leave it there,
    // since another increment or a lookup at that index would run outside maskTuts.
    EXPECT_EQ(level->currentMask, 2);
    step();  // past the last hint: nothing
    EXPECT_EQ(level->currentMask, 2);
    EXPECT_FALSE(h0->activeSelf() || h1->activeSelf());

    // Destroying the level removes its listener.
    GameController::Instance()->Clear();
    EXPECT_EQ(EventDispatcher::Instance()->ParamsEventObserver().HandlerCount("EventKey+OnNextStepTut"), 0);
}

}  // namespace
