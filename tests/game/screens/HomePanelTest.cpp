// The home screen in the running game: when it appears, what it shows, and where its buttons lead.
#include <gmock/gmock.h>

#include <climits>

#include "engine/device/Handheld.h"
#include "engine/input/Input.h"
#include "game/gameplay/AudioManager.h"
#include "tests/game/HomeScreenFixture.h"

using namespace nb;
using nbtest::HomeScreenFixture;

TEST_F(HomeScreenFixture, HomeAppearsATenthOfASecondAfterStartAndNotBefore) {
    StartGame();
    // The two waits bracket the delay: 0.07 s is still short of a tenth of a second, and the next
    // 0.06 s brings the total to 0.13 s, just past it.
    Seconds(0.07f);
    EXPECT_FALSE(Shown("HomePanel"));
    Seconds(0.06f);
    ASSERT_TRUE(Shown("HomePanel")) << Joined(errors);
    EXPECT_EQ(Text("HomePanel/ribbon/levelTxt"), "Level 1");
    EXPECT_EQ(Text("HomePanel/gemCard/valueSlider"), "0/5000");
    EXPECT_TRUE(errors.empty()) << Joined(errors);
}

TEST_F(HomeScreenFixture, LevelCaptionCallsEveryTenthLevelABonusLevel) {
    // The argument counts from zero and the caption from one, so 9 gives "Bonus Level 10" while 10
    // is already the plain "Level 11".
    struct Case {
        int levelUnlocked;
        const char* caption;
    } cases[] = {
        {0, "Level 1"}, {8, "Level 9"}, {9, "Bonus Level 10"}, {10, "Level 11"}, {19, "Bonus Level 20"}};
    for (const Case& c : cases)
        EXPECT_EQ(HomePanel::LevelCaption(c.levelUnlocked), c.caption) << c.levelUnlocked;

    // Stored before the game starts, so that the panel finds the value when it first appears.
    SaveData::SetLevelUnlocked(9);
    StartAtHome();
    EXPECT_EQ(Text("HomePanel/ribbon/levelTxt"), "Bonus Level 10");
}

TEST_F(HomeScreenFixture, GemTargetShowsTrueNumbersAndTheSliderStopsAtFull) {
    struct Case {
        int gem, count;
        const char* text;
        float slider;
    } cases[] = {{1200, 1, "1200/5000", 0.24f},
                 {7300, 1, "7300/5000", 1.0f},
                 {0, 1, "0/5000", 0.0f},
                 {12000, 3, "12000/15000", 0.8f}};
    for (const Case& c : cases) {
        SaveData::SetGem(c.gem);
        SaveData::SetCountUnlockRegular(c.count);
        HomePanel* home = Home();
        // Only the first case starts the game. Later cases reuse the same panel, so the slider
        // sets off from wherever the previous case left it, which is why its value is read again
        // before each showing.
        if (!home) home = StartAtHome();
        ASSERT_TRUE(home);
        // Show it afresh so the activation step reads the new numbers.
        const float from = home->sliderGem->value();
        home->Hide();
        home->Show();
        Seconds(0.1f);
        // Linear towards the raw quotient (7300/5000 heads for 1.46), clamped by the slider.
        const float raw = static_cast<float>(c.gem) / static_cast<float>(c.count * 5000);
        // After 0.1 s the slider is expected halfway. In the second case it runs from 0.24 towards
        // 1.46 and should stand near 0.85; heading for a clamped 1.0 would put it near 0.62, well
        // outside the tolerance.
        EXPECT_NEAR(home->sliderGem->value(), std::min(1.0f, (from + raw) / 2), 0.05f) << c.text;
        // By 0.25 s in total the movement must be over, so the final text and the clamped value
        // can be checked closely.
        Seconds(0.15f);
        EXPECT_EQ(home->valueSlider->text, c.text);
        EXPECT_NEAR(home->sliderGem->value(), c.slider, 1e-4f) << c.text;
    }
}

TEST_F(HomeScreenFixture, PlayHidesHomeAndStartsTheUnlockedLevelWithTheHud) {
    SaveData::SetLevelUnlocked(2);
    HomePanel* home = StartAtHome();
    ASSERT_TRUE(home);
    Seconds(0.3f);
    EXPECT_GT(home->buttonPlay->transform()->localScale().x, 1.05f) << "the play button pulses";
    ASSERT_TRUE(Click("HomePanel/buttonPlay"));
    Frames(2);
    EXPECT_FALSE(Shown("HomePanel"));
    EXPECT_TRUE(Shown("IngamePanel")) << Joined(errors);
    EXPECT_TRUE(GC()->levelGO);
    // The level index counts from zero: a stored 2 starts index 2, the level captioned "Level 3".
    EXPECT_EQ(GC()->CurrentLevel(), 2);
    EXPECT_TRUE(GC()->IsStart());
    // Sampled once the panel is hidden. A pulse that was still running would move the scale away
    // from this value during the next 0.3 s.
    const float scale = home->buttonPlay->transform()->localScale().x;
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(home->buttonPlay->transform()->localScale().x, scale)
        << "the pulse stops with the screen";
    EXPECT_EQ(AudioManager::Instance()->Played("buttonClickSound"), 1);
}

TEST_F(HomeScreenFixture, SoundToggleStopsAndStartsTheMusic) {
    StartAtHome();
    OpenSettings();
    AudioManager* audio = AudioManager::Instance();
    ASSERT_TRUE(audio->musicPlaying());
    // Each button is named after the current state, not after what a click does: pressing
    // btnSoundOn turns the sound off and swaps in btnSoundOff.
    ASSERT_TRUE(Click("groupSetting/btnSoundOn"));
    EXPECT_FALSE(SaveData::Sound());
    EXPECT_FALSE(audio->musicPlaying());
    EXPECT_FALSE(Shown("groupSetting/btnSoundOn"));
    ASSERT_TRUE(Shown("groupSetting/btnSoundOff"));
    ASSERT_TRUE(Click("groupSetting/btnSoundOff"));
    EXPECT_TRUE(SaveData::Sound());
    EXPECT_TRUE(audio->musicPlaying());
    EXPECT_TRUE(Shown("groupSetting/btnSoundOn"));
}

TEST_F(HomeScreenFixture, VibrationVibratesOnlyWhenTurnedOn) {
    StartAtHome();
    OpenSettings();
    // Later counts are compared with this starting value, so vibrations from before the clicks
    // don't matter. Turning the setting off must add none, turning it on exactly one.
    const int before = Handheld::vibrateCount();
    ASSERT_TRUE(Click("groupSetting/btnVibrateOn"));
    EXPECT_FALSE(SaveData::Vibrate());
    EXPECT_EQ(Handheld::vibrateCount(), before);
    ASSERT_TRUE(Click("groupSetting/btnVibrateOff"));
    EXPECT_TRUE(SaveData::Vibrate());
    EXPECT_EQ(Handheld::vibrateCount(), before + 1);
    EXPECT_TRUE(Shown("groupSetting/btnVibrateOn"));
    EXPECT_FALSE(Shown("groupSetting/btnVibrateOff"));
}

TEST_F(HomeScreenFixture, SettingButtonOpensAndClosesTheDrawerHorizontally) {
    HomePanel* home = StartAtHome();
    ASSERT_TRUE(home);
    Transform* drawer = home->groupSetting->transform();
    EXPECT_FLOAT_EQ(drawer->localScale().x, 0.0f);
    ASSERT_TRUE(Click("HomePanel/topBar/buttonSetting"));
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(drawer->localScale().x, 1.0f);
    // Only the width folds; the height has to be at full scale when the drawer is open.
    EXPECT_FLOAT_EQ(drawer->localScale().y, 1.0f);
    EXPECT_TRUE(home->isOpenSetting);
    // The drawer's state survives a hide and show.
    home->Hide();
    home->Show();
    EXPECT_TRUE(home->isOpenSetting);
    // This click also proves that the state was kept: had hiding reset it, the click would open
    // the drawer and the width would end at 1 instead of 0.
    ASSERT_TRUE(Click("HomePanel/topBar/buttonSetting"));
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(drawer->localScale().x, 0.0f);
}

TEST_F(HomeScreenFixture, DeveloperKeysBuySkinsAndAddGemsThatTheCounterShows) {
    StartAtHome();
    TapKey(KeyCode::C);
    EXPECT_EQ(SaveData::Gem(), 70000);
    EXPECT_EQ(Text("HomePanel/topBar/gemCounter/value"), "70000");
    TapKey(KeyCode::S);
    for (int id = 1; id <= 14; ++id) EXPECT_TRUE(SaveData::SkinOwned(id)) << id;
    // One past the last id bought, to pin the upper end of the range.
    EXPECT_FALSE(SaveData::SkinOwned(15));
}

TEST_F(HomeScreenFixture, ShopButtonHidesHomeAndShowsTheShop) {
    StartAtHome();
    ASSERT_TRUE(Click("HomePanel/buttonShop"));
    Frames(1);
    EXPECT_FALSE(Shown("HomePanel"));
    EXPECT_TRUE(Shown("ShopPanel"));
}

TEST_F(HomeScreenFixture, GemFlightHidesWithTheScreenAndStillEndsAtTheCounter) {
    HomePanel* home = StartAtHome();
    ASSERT_TRUE(home);
    home->ShowEffectCoin(0);
    Frames(1);
    int flying = 0;
    for (auto& c : home->effectCoin) flying += c->gameObject()->activeSelf() ? 1 : 0;
    EXPECT_EQ(flying, static_cast<int>(home->effectCoin.size()));
    home->Hide();
    // activeSelf reads each icon's own flag, so a hidden parent is not enough: hiding the screen
    // has to switch off every icon itself.
    for (auto& c : home->effectCoin) EXPECT_FALSE(c->gameObject()->activeSelf());
    // Long enough for the flight to run out while the screen is hidden. Each icon must still
    // finish at its local origin and stay switched off, or the next flight would begin from a
    // stray position.
    Seconds(1.6f);
    for (auto& c : home->effectCoin) {
        EXPECT_FALSE(c->gameObject()->activeSelf());
        EXPECT_NEAR(c->localPosition().x, 0.0f, 1e-3f);
        EXPECT_NEAR(c->localPosition().y, 0.0f, 1e-3f);
    }
}

// A damaged or hand-edited store must not leave a blank screen: out-of-range levels play the
// nearest valid one.
TEST_F(HomeScreenFixture, PlayWithAnOutOfRangeStoredLevelStillStartsALevel) {
    struct Case {
        long long stored;
        // The low 32 bits of 1LL << 40 are all zero, so cutting the value down to an int before
        // the range check would play level 0. Expecting kMaxLevel makes sure the full 64-bit value
        // is what gets limited.
        int played;
    } cases[] = {{-1, 0}, {INT_MIN, 0}, {1LL << 40, SaveData::kMaxLevel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Written straight to the store under its raw key, as a damaged save would hold it,
        // without going through SaveData's setter.
        PlayerPrefs::SetLong("levelUnlocked", c.stored);
        HomePanel* home = StartAtHome();
        ASSERT_TRUE(home);
        ASSERT_TRUE(Click("HomePanel/buttonPlay"));
        Frames(2);
        EXPECT_TRUE(Shown("IngamePanel"));
        ASSERT_TRUE(GC()->levelGO);
        EXPECT_EQ(GC()->CurrentLevel(), c.played);
        EXPECT_THAT(logs, ::testing::Contains(::testing::HasSubstr("out of range")));
        // Each case starts the game anew, so the world of the previous one is cleared first. The
        // home pointer must not be used after this.
        World::Reset();
    }
}
