// Renders the home screen, a won result and a lost result with its countdown through offscreen
// GL at the phone's reference size and at the desktop window's size, writes them to
// test-output/shots/ in the build folder for a person to look at, and checks that the buttons
// a player presses next are drawn where they stand. A process renders one size.
#include "tests/game/ScreenshotFixture.h"

using namespace nb;

namespace {
class HomeScreenshots : public nbtest::ScreenshotFixture, public ::testing::WithParamInterface<Vector2> {
protected:
    void SetUp() override {
        ScreenshotFixture::SetUp();
        OpenWindow(static_cast<int>(GetParam().x), static_cast<int>(GetParam().y));
    }
};
}  // namespace

TEST_P(HomeScreenshots, HomeWonAndLost) {
    SaveData::SetLevelUnlocked(3);
    SaveData::SetGem(3250);
    SaveData::SetKey(1);
    ASSERT_TRUE(StartAtHome());
    ASSERT_TRUE(Click("HomePanel/topBar/buttonSetting"));
    Seconds(0.4f);
    Shoot("home");
    EXPECT_GT(DrawnShare("HomePanel/buttonPlay"), 0.3f);

    ASSERT_TRUE(Click("HomePanel/buttonPlay"));
    Frames(1);
    GC()->SetTempKeyInLevel(1);
    WinLevel(120);
    Seconds(2.2f);
    Shoot("result_won");
    EXPECT_GT(DrawnShare("ResultPanel/winContent/buttonCollect"), 0.3f);
    EXPECT_GT(DrawnShare("ResultPanel/winContent/buttonCollectX2"), 0.3f);
    ASSERT_TRUE(Click("ResultPanel/winContent/buttonCollect"));
    Seconds(1.2f);

    ASSERT_TRUE(Click("HomePanel/buttonPlay"));
    Frames(1);
    GC()->SetTempGemInLevel(45);
    LoseLevel();
    Seconds(2.3f);
    PressAdClose();  // the level end's interstitial covers the result screen
    Shoot("result_lost");
    EXPECT_GT(DrawnShare("ResultPanel/loseContent/buttonRetry"), 0.3f);
    EXPECT_TRUE(errors.empty()) << Joined(errors);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HomeScreenshots, ::testing::Values(Vector2{1080, 1920}, Vector2{540, 960}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                    std::to_string(static_cast<int>(info.param.y));
                         });
