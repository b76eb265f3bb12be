// The result screen in the running game: won and lost levels, the gem count, collect and its
// ways on, the continue countdown, retry and the doubled reward.
#include "game/screens/ResultPanel/ResultPanel.h"
#include "tests/game/HomeScreenFixture.h"

using namespace nb;
using nbtest::HomeScreenFixture;

namespace {
// Plays a level from the home screen to a win or a loss and follows every button and timer that
// leads off the result screen. PlayFromHome starts the level and hooks two counters to the event
// bus, WinLevel or LoseLevel ends it, and the tests then mix clicks with measured game time. Level
// numbers in code start at 0 while the screen shows them from 1, so index 3 is "Level 4". The last
// test needs no running game and checks the rating rule as a plain function.
class ResultFlow : public HomeScreenFixture {
protected:
    // Starts the game at `levelUnlocked` and plays it from the home screen.
    void PlayFromHome(int levelUnlocked) {
        // The unlocked level has to be saved before the game starts, since the Play button on the
        // home screen then leads into that level.
        SaveData::SetLevelUnlocked(levelUnlocked);
        ASSERT_TRUE(StartAtHome());
        ASSERT_TRUE(Click("HomePanel/buttonPlay"));
        Frames(1);
        ASSERT_TRUE(GC()->levelGO);
        auto* bus = EventDispatcher::Instance();
        bus->AddListener<EventKey::OnOutTime>(
            EventHandler<>(nullptr, "test.outTime", [this] { ++outTimes; }));
        bus->AddListener<EventKey::RetryLevel>(EventHandler<>(nullptr, "test.retry", [this] { ++retries; }));
    }
    // The counters die with the fixture; their handlers must not outlive it on the bus.
    void TearDown() override {
        auto* bus = EventDispatcher::Instance();
        // A lambda cannot be compared with another, so the handler is found by its null owner and
        // its name. The names here must match those in PlayFromHome exactly, or the old handlers
        // stay on the bus holding a dead fixture.
        bus->RemoveListener<EventKey::OnOutTime>(EventHandler<>(nullptr, "test.outTime", [] {}));
        bus->RemoveListener<EventKey::RetryLevel>(EventHandler<>(nullptr, "test.retry", [] {}));
        HomeScreenFixture::TearDown();
    }
    // Counts OnOutTime, which is raised both when the countdown runs out and when the player
    // presses no thanks.
    int outTimes = 0;
    int retries = 0;
};
}  // namespace

TEST_F(ResultFlow, WinOnLevelOneCountsTheGemsAndCollectLeadsIntoLevelTwo) {
    PlayFromHome(0);
    WinLevel(40);
    ResultPanel* result = Result();
    ASSERT_TRUE(result) << Joined(errors);
    EXPECT_FALSE(Shown("IngamePanel"));
    EXPECT_TRUE(Shown("ResultPanel/winContent"));
    EXPECT_FALSE(Shown("ResultPanel/loseContent"));
    EXPECT_EQ(Text("ResultPanel/winContent/ribbon/levelTxt"), "Level 1");
    EXPECT_FALSE(Shown("ResultPanel/winContent/buttonCollectX2")) << "no doubled reward on level 1";
    EXPECT_FALSE(Shown("ResultPanel/winContent/buttonCollect")) << "collect waits 2 s";

    // The count runs from 0 to 40 over half a second, truncating.
    const int mid = std::stoi(result->gemTxt->text);
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 40);
    Seconds(0.5f);
    EXPECT_EQ(result->gemTxt->text, "40");

    // Together with the half second above this makes 2.1 s, just past the 2 s for which the
    // collect button stays hidden.
    Seconds(1.6f);
    ASSERT_TRUE(Click("ResultPanel/winContent/buttonCollect"));
    // The gems are banked at the press itself, not when the screen leaves 1.5 s later.
    EXPECT_EQ(SaveData::Gem(), 40);
    EXPECT_EQ(Text("ResultPanel/gemCounter/value"), "40") << "the counter follows GemChange";
    Click("ResultPanel/winContent/buttonCollect");  // the button fires once per showing
    EXPECT_EQ(SaveData::Gem(), 40);
    Seconds(1.4f);
    EXPECT_EQ(GC()->CurrentLevel(), 0) << "still on the result for 1.5 s";
    // 1.4 s plus 0.2 s steps over the 1.5 s mark. Levels 1 and 2 lead straight into the next
    // level, without a stop at home.
    Seconds(0.2f);
    EXPECT_FALSE(Shown("ResultPanel"));
    EXPECT_EQ(GC()->CurrentLevel(), 1);
    EXPECT_TRUE(Shown("IngamePanel"));
    EXPECT_FALSE(Shown("HomePanel"));
    EXPECT_EQ(SaveData::Gem(), 40);
}

TEST_F(ResultFlow, LossOnTheFirstThreeLevelsRestartsAtOnce) {
    PlayFromHome(0);
    // Indexes 0 and 2 are the two ends of the range that restarts at once; index 3 is the first to
    // offer the continue.
    for (int level : {0, 2}) {
        SCOPED_TRACE(level);
        // The first pass uses the level already being played; the second replaces it directly
        // instead of going through the home screen.
        if (GC()->CurrentLevel() != level) {
            GC()->Clear();
            GC()->SpawnLevel(level);
            Frames(1);
        }
        // The Ref turns false once its object is destroyed, which a raw pointer could not tell.
        const Ref<GameObject> before(GC()->levelGO->gameObject());
        LoseLevel();
        EXPECT_FALSE(Shown("ResultPanel"));
        EXPECT_TRUE(Shown("IngamePanel"));
        ASSERT_TRUE(GC()->levelGO);
        EXPECT_FALSE(before) << "the lost copy is gone, a fresh one plays";
        EXPECT_EQ(GC()->CurrentLevel(), level);
        EXPECT_TRUE(GC()->IsStart());
    }
}

TEST_F(ResultFlow, LossFromLevelFourOffersTheContinueAndRunningOutGoesHome) {
    PlayFromHome(3);
    // The key icons count from 0, so two keys light key0 and key1 and leave key2 hidden.
    SaveData::SetKey(2);
    LoseLevel();
    ResultPanel* result = Result();
    ASSERT_TRUE(result);
    EXPECT_TRUE(Shown("ResultPanel/loseContent"));
    EXPECT_FALSE(Shown("ResultPanel/winContent"));
    EXPECT_TRUE(Shown("ResultPanel/keys/key1"));
    EXPECT_FALSE(Shown("ResultPanel/keys/key2"));
    EXPECT_NEAR(result->slider->value(), 1.0f, 0.02f);
    Seconds(1.9f);
    EXPECT_FALSE(Shown("ResultPanel/loseContent/buttonNoThank"));
    // The slider falls in a straight line from 1 to 0 over timeRemainContinue; with a limit of 5
    // s, for example, it would read 0.62 here.
    EXPECT_NEAR(result->slider->value(), 1.0f - 1.9f / result->timeRemainContinue, 0.03f);
    // 1.9 s and then 2.05 s bracket the 2 s before no thanks appears.
    Seconds(0.15f);
    EXPECT_TRUE(Shown("ResultPanel/loseContent/buttonNoThank"));
    EXPECT_EQ(outTimes, 0);
    // 2.05 s have passed already, so this lands 0.05 s after the countdown's end whatever its
    // length.
    Seconds(result->timeRemainContinue - 2.0f);
    EXPECT_FALSE(Shown("ResultPanel"));
    EXPECT_TRUE(Shown("HomePanel"));
    EXPECT_EQ(outTimes, 1);
    EXPECT_FALSE(GC()->levelGO) << "the level is cleared";
    // More time must not raise the event a second time.
    Seconds(1.0f);
    EXPECT_EQ(outTimes, 1);
}

TEST_F(ResultFlow, NoThanksGivesUpTheContinue) {
    PlayFromHome(4);
    LoseLevel();
    Seconds(2.1f);
    ASSERT_TRUE(Click("ResultPanel/loseContent/buttonNoThank"));
    EXPECT_FALSE(Shown("ResultPanel"));
    EXPECT_TRUE(Shown("HomePanel"));
    EXPECT_EQ(outTimes, 1);
    Seconds(4.0f);
    EXPECT_EQ(outTimes, 1) << "the countdown died with the screen";
}

TEST_F(ResultFlow, RetryRevivesInPlaceAndStopsTheCountdown) {
    PlayFromHome(3);
    // Kept only to compare addresses: a retry goes on with this very object, while the instant
    // restart on the early levels replaces it.
    const GameObject* level = GC()->levelGO->gameObject();
    LoseLevel();
    ASSERT_TRUE(Shown("ResultPanel"));
    Seconds(1.0f);
    ASSERT_TRUE(Click("ResultPanel/loseContent/buttonRetry"));
    EXPECT_FALSE(Shown("ResultPanel"));
    EXPECT_EQ(retries, 1);
    EXPECT_TRUE(GC()->Immortal());
    EXPECT_TRUE(GC()->IsStart());
    EXPECT_EQ(GC()->levelGO->gameObject(), level) << "the same level goes on";
    // Without its HUD the continued level has no home button and, on a fog level, no way to
    // fix the lights.
    EXPECT_TRUE(Shown("IngamePanel"));
    EXPECT_TRUE(Shown("IngamePanel/homeButton"));
    Seconds(6.0f);
    EXPECT_EQ(outTimes, 0);
    EXPECT_FALSE(Shown("HomePanel"));
}

TEST_F(ResultFlow, CollectFromLevelFourBanksOnceAndGoesHome) {
    PlayFromHome(3);
    // A starting balance shows that the reward is added to it and does not replace it: 100 + 25 =
    // 125.
    SaveData::SetGem(100);
    WinLevel(25);
    ResultPanel* result = Result();
    ASSERT_TRUE(result);
    EXPECT_EQ(Text("ResultPanel/winContent/ribbon/levelTxt"), "Level 4");
    EXPECT_TRUE(Shown("ResultPanel/winContent/buttonCollectX2"));
    Seconds(2.0f);
    ASSERT_TRUE(Click("ResultPanel/winContent/buttonCollect"));
    // Calling the method directly goes round the button, so this tests the guard inside OnCollect
    // and not only a disabled control.
    result->OnCollect();  // a second collect on the same result banks nothing
    EXPECT_EQ(SaveData::Gem(), 125);
    // From level 4 on the screen leaves after one second, bracketed here by 0.9 s and 1.1 s,
    // instead of the 1.5 s of the first levels.
    Seconds(0.9f);
    EXPECT_TRUE(Shown("ResultPanel"));
    Seconds(0.2f);
    EXPECT_FALSE(Shown("ResultPanel"));
    EXPECT_TRUE(Shown("HomePanel"));
    EXPECT_EQ(Text("HomePanel/ribbon/levelTxt"), "Level 5");
    EXPECT_EQ(Text("HomePanel/topBar/gemCounter/value"), "125");
    EXPECT_EQ(SaveData::Gem(), 125);
    EXPECT_FALSE(GC()->levelGO);
}

TEST_F(ResultFlow, ThreeKeysOpenThePrizeBoxInsteadOfHome) {
    PlayFromHome(3);
    // Four keys go in and three are found below, so the surplus is dropped on the way.
    SaveData::SetKey(4);
    WinLevel(10);
    EXPECT_TRUE(Shown("ResultPanel/keys/key2"));
    Seconds(2.0f);
    ASSERT_TRUE(Click("ResultPanel/winContent/buttonCollect"));
    Seconds(1.1f);
    EXPECT_EQ(SaveData::Key(), 3);
    EXPECT_FALSE(Shown("ResultPanel"));
    EXPECT_FALSE(Shown("HomePanel"));
    EXPECT_TRUE(Shown("PrizeBoxPanel"));
}

TEST_F(ResultFlow, WinWithNoGemsCountsNothingAndBanksNothing) {
    PlayFromHome(1);
    WinLevel(0);
    ResultPanel* result = Result();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->gemTxt->text, "0");
    Seconds(2.0f);
    // With nothing to count the text must already read 0 at the start and stay there.
    EXPECT_EQ(result->gemTxt->text, "0");
    ASSERT_TRUE(Click("ResultPanel/winContent/buttonCollect"));
    EXPECT_EQ(SaveData::Gem(), 0);
    Seconds(1.6f);
    EXPECT_EQ(GC()->CurrentLevel(), 2) << "level 2 also leads straight on";
}

TEST_F(ResultFlow, DoubledRewardPaysOnlyWhenTheAdRewards) {
    PlayFromHome(4);
    WinLevel(30);
    ResultPanel* result = Result();
    ASSERT_TRUE(result);
    // No video has loaded yet this early in the run: the press changes nothing and pays nothing.
    ASSERT_TRUE(Click("ResultPanel/winContent/buttonCollectX2"));
    Frames(2);
    EXPECT_EQ(GC()->TempGemInLevel(), 30);
    EXPECT_TRUE(Shown("ResultPanel/winContent/buttonCollectX2"));
    // The ads manager's reward callback.
    result->Reward2x();
    EXPECT_EQ(GC()->TempGemInLevel(), 60);
    EXPECT_TRUE(result->isGetx2);
    EXPECT_FALSE(Shown("ResultPanel/winContent/buttonCollectX2"));
    result->OnCollectX2();  // a second press on the same result does nothing
    // The gem text has to count up again to the doubled amount.
    Seconds(0.6f);
    EXPECT_EQ(result->gemTxt->text, "60");
    Seconds(1.5f);
    ASSERT_TRUE(Click("ResultPanel/winContent/buttonCollect"));
    // The doubled figure replaces the first one, so 60 is banked and not 30 + 60.
    EXPECT_EQ(SaveData::Gem(), 60);
}

TEST_F(ResultFlow, LevelTenCollectAsksForTheRatingAfterHome) {
    // Index 9 is level 10, the level at which the prompt comes up for the first time.
    PlayFromHome(9);
    WinLevel(5);
    Seconds(2.0f);
    ASSERT_TRUE(Click("ResultPanel/winContent/buttonCollect"));
    Seconds(1.1f);
    EXPECT_TRUE(Shown("RateUsPopup"));
    EXPECT_EQ(SaveData::CountShowRate(), 1);
    EXPECT_FALSE(Shown("ResultPanel"));
}

// The rating check that follows a collect leading home.
TEST(ResultPanelRating, FollowsLevelTenOnceThenEveryCollectFromTwentyWins) {
    // currentLevel counts from 0. Once the popup has been shown, only the wins decide: 19 are too
    // few, 20 are enough, and 45 still pass, so the rule is a minimum and not an exact match.
    // Before the first showing only level 10 triggers it, whatever the wins, as the row with 50
    // shows.
    struct Case {
        int currentLevel, countShowRate, countWinRate;
        bool show;
    } cases[] = {
        {9, 0, 0, true},    // level 10, never shown
        {9, 1, 0, false},   // level 10 again after it was shown once
        {8, 0, 50, false},  // wins are only counted once the popup was shown
        {3, 1, 19, false}, {3, 1, 20, true}, {30, 2, 45, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResultPanel::ShouldShowRate(c.currentLevel, c.countShowRate, c.countWinRate), c.show)
            << c.currentLevel << " " << c.countShowRate << " " << c.countWinRate;
}
