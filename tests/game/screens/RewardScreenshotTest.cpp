// Renders the gift box closed and opened and the prize box with opened chests at the desktop
// window's size into build/shots/ for a person to look at.
#include "tests/game/ScreenshotFixture.h"
#include "game/core/IngameConsole.h"
#include "game/screens/PrizeBoxPanel/PrizeBoxPanel.h"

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
    EXPECT_TRUE(Shoot("giftbox_closed"));
    ASSERT_TRUE(Click("GifBoxPanel/buttonOpen"));
    Seconds(3.3f);
    EXPECT_TRUE(Shoot("giftbox_opened"));
    Seconds(2.0f);
    ASSERT_TRUE(Click("ResultPanel/winContent/buttonCollect"));
    Seconds(1.2f);
    ASSERT_TRUE(Shown("PrizeBoxPanel"));
    for (int i : {0, 2, 4}) ASSERT_TRUE(Click("PrizeBoxPanel/slot" + std::to_string(i)));
    Seconds(0.5f);
    EXPECT_TRUE(Shoot("prizebox_opened"));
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
    console->Show();
    console->screenFulling = true;
    console->ShowFullScreen();
    Seconds(0.2f);
    EXPECT_TRUE(Shoot("console_full"));
}
