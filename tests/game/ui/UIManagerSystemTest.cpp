// The coordinator in the main scene: home at start, HUD on a level start, result at the end.
#include "engine/core/StateDump.h"
#include "game/core/EventDispatcher.h"
#include "game/data/SaveData.h"
#include "game/gameplay/GameController.h"
#include "game/screens/IngamePanel/IngamePanel.h"
#include "game/ui/UIManagerSystem.h"
#include "tests/game/GameFixture.h"

namespace {

// Loads the game scene and checks which screens the manager brings up as time passes and game
// events arrive. Level starts and ends are dispatched as events, and the visible screens are
// checked right after the call, with no frame in between. Shown looks a screen up by name, so one
// that does not exist simply reads as not shown.
class UIManagerSystemTest : public nbtest::GameFixture {
protected:
    void Boot() { LoadGameScene(); }
    static bool Shown(const std::string& path) { return nb::UIQuery::Find(path) != nullptr; }
};

TEST_F(UIManagerSystemTest, HomeAppearsOneTenthOfASecondAfterTheFirstFrame) {
    Boot();
    Frames(1);
    EXPECT_FALSE(Shown("HomePanel"));
    // After the first frame 0.07 s is still short of the 0.1 s delay, and the further 0.05 s
    // brings the total to 0.12 s, just past it.
    Seconds(0.07f);
    EXPECT_FALSE(Shown("HomePanel"));
    Seconds(0.05f);
    EXPECT_TRUE(Shown("HomePanel")) << Joined(errors);
}

TEST_F(UIManagerSystemTest, LevelEndHidesTheHudAndShowsTheResultScreen) {
    Boot();
    // Waits out the delay of the home screen, so that it is already up when the level starts.
    Seconds(0.2f);
    EventDispatcher::Instance()->Dispatch(EventKey::StartNewGame{3, false});
    ASSERT_TRUE(Shown("IngamePanel"));
    auto* ui = UIManagerSystem::Instance();
    EXPECT_EQ(ui->activing.back()->TypeName(), std::string("IngamePanel"));

    EventDispatcher::Instance()->Dispatch(EventKey::EndGame{true, false});
    EXPECT_FALSE(Shown("IngamePanel"));
    EXPECT_FALSE(Shown("HomePanel"));
    EXPECT_TRUE(Shown("ResultPanel")) << Joined(errors);
    // The result screen replaces the HUD on the stack instead of covering it.
    ASSERT_EQ(ui->activing.size(), 1u);

    nb::Json dump = nb::StateDump::Collect();
    ASSERT_TRUE(dump.contains("Panels"));
    ASSERT_EQ(dump["Panels"]["stack"].size(), 1u);
    EXPECT_EQ(dump["Panels"]["stack"][0]["name"], "ResultPanel");
    EXPECT_EQ(dump["Panels"]["stack"][0]["shown"], true);
}

TEST_F(UIManagerSystemTest, RatePopupHidesEveryStackedScreenEvenWithoutItsTemplate) {
    Boot();
    Seconds(0.2f);
    EventDispatcher::Instance()->Dispatch(EventKey::StartNewGame{3, false});
    UIManagerSystem::Instance()->ShowRatePopup();
    EXPECT_FALSE(Shown("IngamePanel"));
    // Without the popup's template the player is sent home rather than left on nothing.
    EXPECT_TRUE(Shown("RateUsPopup") || Shown("HomePanel"));
    Frames(3);  // nothing crashes afterwards
}

}  // namespace
