// Renders the gift box closed and opened, the prize box with opened chests and the full-screen
// console at the desktop window's size into test-output/shots/ (build folder) for a person to
// look at, and checks that what the player presses or wins is drawn.
#include "engine/assets/Resources.h"
#include "game/core/IngameConsole.h"
#include "game/screens/PrizeBoxPanel/PrizeBoxPanel.h"
#include "tests/game/ScreenshotFixture.h"

using namespace nb;

namespace {
class RewardScreenshots : public nbtest::ScreenshotFixture {
protected:
    void SetUp() override {
        ScreenshotFixture::SetUp();
        Resources::PushSearchPath(NB_SOURCE_DIR "/tests/fixtures/rewards");
        OpenWindow(540, 960);
    }
    void TearDown() override {
        ScreenshotFixture::TearDown();
        Resources::PopSearchPath();
    }
};
}  // namespace

TEST_F(RewardScreenshots, GiftBoxClosedAndOpenedAndPrizeBoxWithOpenedChests) {
    SaveData::SetLevelUnlocked(3);
    SaveData::SetGem(1200);
    SaveData::SetKey(2);
    ASSERT_TRUE(StartAtHome());
    ASSERT_TRUE(Click("HomePanel/buttonPlay"));
    Frames(1);
    GC()->SetTempKeyInLevel(1);
    WinLevel(60);
    Seconds(2.2f);
    Shoot("giftbox_closed");
    EXPECT_GT(DrawnShare("GifBoxPanel/buttonOpen"), 0.3f);
    ASSERT_TRUE(Click("GifBoxPanel/buttonOpen"));
    Seconds(3.3f);
    Shoot("giftbox_opened");
    EXPECT_GT(DrawnShare("GifBoxPanel/objSkin/spriteEquip"), 0.3f);
    Seconds(2.0f);
    ASSERT_TRUE(Click("ResultPanel/winContent/buttonCollect"));
    Seconds(1.2f);
    ASSERT_TRUE(Shown("PrizeBoxPanel"));
    for (int i : {0, 2, 4}) ASSERT_TRUE(Click("PrizeBoxPanel/slot" + std::to_string(i)));
    Seconds(0.5f);
    Shoot("prizebox_opened");
    EXPECT_GT(DrawnShare("PrizeBoxPanel/slot0/reward"), 0.1f);
    EXPECT_GT(DrawnShare("PrizeBoxPanel/slot1"), 0.3f);
    EXPECT_TRUE(errors.empty()) << Joined(errors);
}

TEST_F(RewardScreenshots, ConsoleOpenFullScreen) {
    ASSERT_TRUE(StartAtHome());
    IngameConsole* console = IngameConsole::Instance();
    ASSERT_TRUE(console);
    console->showWarning = true;
    Debug::Log("Prize box Time: 3");
    for (int i = 0; i < 3; ++i) Debug::LogWarning("[Ads] no video loaded yet");
    Debug::LogError("[Menu] an error line shows in red");
    Debug::Log("level 4 won: 2 kills, 30 gems");
    const nb::test::Pixels before = Shoot("console_hidden");
    console->Show();
    console->screenFulling = true;
    console->ShowFullScreen();
    Seconds(0.2f);
    const nb::test::Pixels full = Shoot("console_full");
    // Full screen: the console covers nearly all of the home screen.
    EXPECT_GT(nb::test::ChangedShare(before, full, {0, 0, float(full.w), float(full.h)}), 0.6f);
}
