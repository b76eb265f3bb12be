/*
 * Checks how command line arguments shape a run: the scene it starts in, and whether a bot run is
 * accepted and keeps its progress in memory. Both tests walk a table of argument lists and parse
 * each into fresh AppOptions, which GameMain then receives.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "game/GameMain.h"

using namespace nb;

TEST(StartScene, TheProgramStartsInTheSplashUnlessARunNamesOrDrivesTheMainScene) {
    struct Case {
        std::vector<std::string> args;
        const char* scene;
    };
    // An explicit --scene outranks --input, as the last row shows, while --headless or
    // --screenshot alone leave the splash in place.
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

// A bot run never opens the player's own store unless told where to play; --continue plays on
// from a store, so it needs one and cannot also be given a level range.
TEST(GameOptions, BotRunsKeepProgressInMemoryAndContinueNeedsAStore) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // empty: accepted
        bool memoryStore;
    } cases[] = {
        {{}, "", false},
        {{"--autoplay", "--levels", "1-3"}, "", true},
        {{"--autoplay", "--continue", "--data-dir", "D"}, "", true},
        {{"--continue"}, "--continue goes with --autoplay", false},
        {{"--autoplay", "--continue"}, "--continue needs --data-dir", false},
        {{"--autoplay", "--continue", "--levels", "1-2", "--data-dir", "D"}, "not both", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        AppOptions o;
        std::string error;
        // Install runs only after a successful parse; either step may refuse, and both report
        // through the same string.
        const bool ok = ParseAppOptions(c.args, o, error) && GameMain::Install(o, error);
        EXPECT_EQ(ok, *c.error == 0) << error;
        // An empty expected text is found at position 0 of any string, so accepted rows always
        // pass here.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Refused rows stop here, so their memoryStore value is never compared.
        if (ok) {
            EXPECT_EQ(o.memoryStore, c.memoryStore);
        }
    }
    // Application holds these hooks outside the loop's options, so they are cleared before another
    // test runs.
    Application::SetGameSetup(nullptr);
    Application::SetGameShutdown(nullptr);
}
