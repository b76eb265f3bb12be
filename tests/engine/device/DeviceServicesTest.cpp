/*
 * Checks the device services through what they record: counters, log lines, accepted links and
 * SDL's screen saver state. Haptics, vibration, links and device settings keep their state
 * globally, so tests reset it or put defaults back.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/device/DeviceSettings.h"
#include "engine/device/Handheld.h"
#include "engine/device/Haptics.h"
#include "engine/device/ScreenSleep.h"
#include "engine/device/SleepTimeout.h"
#include "engine/device/SystemInfo.h"
#include "engine/device/UrlLauncher.h"
#include "tests/engine/LogCapture.h"

using namespace nb;

TEST(DeviceServicesTest, HapticPulsesAndVibrationsAreCountedApartAndLogged) {
    Haptics::ResetCounters();
    Handheld::ResetCounters();
    LogCapture log;
    Haptics::ImpactMedium();
    Haptics::ImpactMedium();
    Handheld::Vibrate();
    EXPECT_EQ(Haptics::pulseCount(), 2);
    EXPECT_EQ(Handheld::vibrateCount(), 1);
    EXPECT_EQ(log.Count("medium impact"), 2);
    EXPECT_EQ(log.Count("vibrate"), 1);
    Haptics::ResetCounters();
    EXPECT_EQ(Haptics::pulseCount(), 0);
    // Resetting the haptic counter must leave the vibration counter alone.
    EXPECT_EQ(Handheld::vibrateCount(), 1);
}

TEST(DeviceServicesTest, OpenURLTakesOnlyWebAndStoreLinks) {
    DeviceSettings s;
    // With opening turned off, an accepted link is only recorded and logged, so the test launches
    // nothing.
    s.openUrls = false;
    DeviceSettings::Set(s);
    UrlLauncher::ClearOpenedURLs();
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://play.google.com/store/apps/details?id=com.example.game", true},
        {"http://example.com", true},
        {"HTTPS://example.com/a", true},
        {"market://details?id=com.example.game", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--flag", false},
        {"xdg-open", false},
        {"https:", false},
        {"", false},
    };
    int accepted = 0;
    for (const Case& c : cases) {
        // A new capture for each link makes the expected line count exactly one, whether the link
        // is accepted or refused.
        LogCapture log;
        EXPECT_EQ(UrlLauncher::OpenURL(c.url), c.allowed) << c.url;
        EXPECT_EQ(log.lines.size(), 1u) << "one line either way: " << c.url;
        if (c.allowed) {
            ++accepted;
            EXPECT_EQ(log.Count("recorded, not opened"), 1) << c.url;
        }
    }
    // Refused links are not recorded: of the eleven cases only the four allowed ones are in the
    // list.
    ASSERT_EQ(UrlLauncher::openedURLs().size(), size_t(accepted));
    EXPECT_EQ(UrlLauncher::openedURLs()[0], cases[0].url);
    DeviceSettings::Set(DeviceSettings{});
}

TEST(DeviceServicesTest, ReportsTheMachinesMemory) {
    EXPECT_GT(SystemInfo::systemMemorySize(), 64);
}

TEST(DeviceServicesTest, NeverSleepTurnsTheScreenSaverOffOnceVideoRuns) {
    // Set before video starts, so the wish has to be remembered until Apply can act on it.
    ScreenSleep::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(ScreenSleep::sleepTimeout(), SleepTimeout::NeverSleep);
    // Offscreen lets the test run without a display, but a driver named in the environment takes
    // precedence.
    if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // SDL turns the screen saver off by default when video starts. Without this call the check
    // after Apply would pass even if Apply did nothing.
    SDL_EnableScreenSaver();
    ScreenSleep::Apply();
    EXPECT_TRUE(ScreenSleep::screenKeptOn());
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    // With video running, the change takes effect at once and needs no Apply.
    ScreenSleep::SetSleepTimeout(SleepTimeout::SystemSetting);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    EXPECT_FALSE(ScreenSleep::screenKeptOn());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
