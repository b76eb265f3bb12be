#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameMain.h"

using namespace nb;

TEST(StartScene, TheProgramStartsInTheSplashUnlessARunNamesOrDrivesTheMainScene) {
    struct Case {
        std::vector<std::string> args;
        const char* scene;
    };
    const Case cases[] = {
        {{}, "Splash"},
        {{"--headless", "--seconds", "5"}, "Splash"},
        {{"--screenshot", "s.png", "--at", "0.5"}, "Splash"},
        {{"--scene", "GameScene"}, "GameScene"},
        {{"--autoplay", "--levels", "1-3"}, "GameScene"},
        {{"--input", "taps.json"}, "GameScene"},
        {{"--input", "taps.json", "--scene", "Splash"}, "Splash"},
    };
    for (const Case& c : cases) {
        AppOptions o;
        std::string error;
        ASSERT_TRUE(ParseAppOptions(c.args, o, error)) << error;
        GameMain::ChooseStartScene(o);
        EXPECT_EQ(o.scene, c.scene) << testing::PrintToString(c.args);
    }
}
