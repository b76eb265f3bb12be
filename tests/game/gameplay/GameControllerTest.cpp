/*
 * Runs the GameController over real level files and checks what it counts, saves, plays and
 * announces. Each test starts from a freshly loaded GameScene. The tests spawn levels and feed in
 * kills, deaths and key pickups, then step the clock with RunFor to just before and just after a
 * delay ends. Listeners added in the fixture's SetUp record the events the controller sends, while
 * SaveData, the AudioManager's play counts and the pool show its other effects. The level order
 * tests call static functions instead, where the outcome rests on the random seed and on the
 * position in the bonus cycle.
 */
#include "engine/assets/Prefab.h"
#include "engine/core/StateDump.h"
#include "game/ads/AdsManager.h"
#include "game/core/EventKey.h"
#include "game/core/PoolExtensions.h"
#include "game/core/PoolManager.h"
#include "game/gameplay/AudioManager.h"
#include "game/gameplay/GameController.h"
#include "tests/game/GameTestFixture.h"

namespace {

// Records, at each interstitial request, whether the end of the level was already announced.
struct FakeAds : AdsManager {
    NB_COMPONENT(FakeAds)
    std::vector<bool> afterEndGame;
    // Must be set before the first interstitial request, which reads through it without a check.
    // AddAds points it at the fixture's endGameSeen.
    bool* endGameSeen = nullptr;
    void ShowInterstitial(const std::vector<std::string>& placements) override {
        EXPECT_TRUE(placements.empty());
        // Copies the flag's value at the time of the request, so an entry still tells the order of
        // the two events after the flag has changed.
        afterEndGame.push_back(*endGameSeen);
    }
};

class GameControllerTest : public GameTest {
protected:
    // The order matters: the scene needs its loader, and the controller is fetched only after its
    // first frame. The listeners join before a test spawns a level, so the first StartNewGame is
    // recorded too.
    void SetUp() override {
        GameTest::SetUp();
        World::Get().SetSceneLoader(LoadSceneFromContent);
        ASSERT_TRUE(World::Get().LoadSceneNow("GameScene")) << ::testing::PrintToString(lines);
        World::Get().Frame(0.02f);  // the controller's first frame
        gc = GameController::Instance();
        ASSERT_NE(gc, nullptr);
        auto* bus = EventDispatcher::Instance();
        bus->AddListener<EventKey::EndGame>(
            EventHandler<const EventKey::EndGame&>(this, "end", [this](const EventKey::EndGame& e) {
                // The flag is set before the hook runs, and both happen inside the dispatch. What
                // onEnd changes is therefore in place when the controller carries on after its
                // announcement.
                ends.push_back(e);
                endGameSeen = true;
                if (onEnd) onEnd(e);
            }));
        bus->AddListener<EventKey::StartNewGame>(EventHandler<const EventKey::StartNewGame&>(
            this, "start", [this](const EventKey::StartNewGame& e) { starts.push_back(e); }));
        bus->AddListener<EventKey::OnCollectKey>(EventHandler<const EventKey::OnCollectKey&>(
            this, "key", [this](const EventKey::OnCollectKey& e) { keyTotals.push_back(e.totalKeys); }));
        bus->AddListener<EventKey::ActiveFog>(EventHandler<>(this, "fog", [this] { ++fogs; }));
    }
    // A kill here is the event alone: no guard is picked or hit, so a test can send more kills
    // than the level has guards.
    void Kill() { EventDispatcher::Instance()->Dispatch(EventKey::OnHitEnemy{}); }
    // The caller destroys the returned component's object when it needs a new fake within the same
    // test.
    FakeAds* AddAds() {
        auto* ads = GameObject::Create("Ads")->AddComponent<FakeAds>();
        ads->endGameSeen = &endGameSeen;
        return ads;
    }

    GameController* gc = nullptr;
    std::vector<EventKey::EndGame> ends;
    std::vector<EventKey::StartNewGame> starts;
    std::vector<int> keyTotals;
    int fogs = 0;
    // Stays true once a level has ended; a test that plays several levels has to clear it itself.
    bool endGameSeen = false;
    // Optional; runs inside the EndGame dispatch, after the event has been recorded.
    std::function<void(const EventKey::EndGame&)> onEnd;
};

TEST_F(GameControllerTest, FirstFrameStartsMusicListensAndFillsTheBulletPool) {
    EXPECT_EQ(AudioManager::Instance()->Played("backgroundMusic"), 1);
    PoolManager* pm = PoolManager::Instance();
    EXPECT_EQ(pm->PooledCount(pm->PrefabTemplate(gc->bullet)), GameController::kBulletPoolSize);
    // No level has been spawned yet, so a count of 1 shows that the controller already listens for
    // hits after its first frame.
    Kill();
    EXPECT_EQ(gc->enemyCount, 1);
    EXPECT_TRUE(gc->gameObject()->persistent());
}

TEST_F(GameControllerTest, ForwardLevelsPlayTheirOwnFiles) {
    // Level indices start at 0 and file numbers at 1, so index 49 is the last one to play its own
    // file, number 50.
    for (auto [level, file] : {std::pair{0, 1}, {1, 2}, {9, 10}, {48, 49}, {49, 50}})
        EXPECT_EQ(GameController::LevelFileNumber(level), file) << level;
    // Takes the file number, not the level index, and pads it to three digits.
    EXPECT_EQ(GameController::LevelAssetPath(1), "Levels/Level_001");
    EXPECT_EQ(GameController::LevelAssetPath(50), "Levels/Level_050");
    EXPECT_EQ(SaveData::levelBonus, 10);
}

TEST_F(GameControllerTest, RandomLevelsDrawFromTwoToFifty) {
    // The range check alone would also pass for a narrower range; the two flags prove that both
    // ends, 2 and 50, can be drawn.
    bool sawLow = false, sawHigh = false;
    for (uint64_t seed = 1; seed < 400; ++seed) {
        Random::InitState(seed);
        int file = GameController::LevelFileNumber(50);
        ASSERT_GE(file, 2);
        ASSERT_LE(file, 50);
        sawLow |= file == 2;
        sawHigh |= file == 50;
    }
    EXPECT_TRUE(sawLow && sawHigh);
}

// Seeds picked for their first draws (1 to 50): 17 at seed 1, 20 then 34 at seed 5, 20 then
// 10 at seed 32, 10 then 20 at seed 34. A draw of a multiple of ten is drawn again once, on
// every index above 50 that is not a bonus one; index 50 keeps it.
TEST_F(GameControllerTest, NonBonusIndexRedrawsOnceAfterAPickOfTen) {
    struct Case {
        uint64_t seed;
        // The file is the draw plus one: a draw of 17 plays file 18. That is why a draw of 20
        // shows up as file 21.
        int level, file;
    } cases[] = {
        {1, 51, 18},   // 17: kept
        {5, 51, 35},   // 20, drawn again: 34
        {32, 51, 11},  // 20, drawn again: 10 stands
        {34, 55, 21},  // 10, drawn again: 20
        {5, 50, 21},   // the first random level keeps its 20
    };
    for (const Case& c : cases) {
        // Seeding again for each case keeps the draws of one case from shifting those of the next.
        Random::InitState(c.seed);
        EXPECT_EQ(GameController::LevelFileNumber(c.level), c.file)
            << "seed " << c.seed << ", level " << c.level;
    }
}

// Loading ahead looks at the draws to come without taking them.
TEST_F(GameControllerTest, TheUpcomingLevelIsTheOneTheNextSpawnPlays) {
    struct Case {
        uint64_t seed;
        int level;
    } cases[] = {{1, 7}, {5, 50}, {5, 51}, {32, 51}, {34, 55}, {1, 60}, {1, 70}};
    // The path is asked for twice and then compared with the real pick, so a look that used up a
    // draw or a bonus step would show. The last two cases share one bonus cycle: taking index 60
    // moves it on, and the look at index 70 must already see the following file.
    for (const Case& c : cases) {
        Random::InitState(c.seed);
        const std::string guess = GameController::UpcomingLevelPath(c.level);
        EXPECT_EQ(GameController::UpcomingLevelPath(c.level), guess) << "looking changed what comes";
        EXPECT_EQ(GameController::LevelAssetPath(GameController::LevelFileNumber(c.level)), guess)
            << "seed " << c.seed << ", level " << c.level;
    }
}

TEST_F(GameControllerTest, BonusLevelsCycleInRunOrder) {
    EXPECT_EQ(GameController::LevelFileNumber(60), 11);
    EXPECT_EQ(GameController::LevelFileNumber(70), 21);
    EXPECT_EQ(GameController::LevelFileNumber(80), 31);
    // The fourth bonus pick wraps round to the first of the three files. The position moves with
    // each pick and does not depend on the index.
    EXPECT_EQ(GameController::LevelFileNumber(90), 11);
    EXPECT_EQ(GameController::LevelFileNumber(60), 21);  // the same index again takes the next file
    SaveData::ResetLaunchValues();                       // a relaunch starts the cycle over
    EXPECT_EQ(GameController::LevelFileNumber(90), 11);
}

TEST_F(GameControllerTest, SpawnLevelLoadsTheAssetAndAnnouncesTheStart) {
    // No frame runs between this call and the checks: the level, its kill condition and the
    // StartNewGame event must all be there when SpawnLevel returns.
    gc->SpawnLevel(0);
    EXPECT_EQ(gc->loadedLevelPath(), "Levels/Level_001");
    ASSERT_TRUE(gc->levelGO);
    EXPECT_EQ(gc->CurrentLevel(), 0);
    EXPECT_EQ(gc->enemyCondition, 2);
    EXPECT_TRUE(gc->IsStart());
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].enemyConditon, 2);
    EXPECT_FALSE(starts[0].isLevelFOG);
    EXPECT_NE(GameObject::FindGameObjectWithTag("Player"), nullptr);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy").size(), 2u);
}

TEST_F(GameControllerTest, BonusIndexSpawnsTheCycleFile) {
    gc->SpawnLevel(60);
    EXPECT_EQ(gc->loadedLevelPath(), "Levels/Level_011");
    // The controller keeps the index the player is on, 60, although the file played is number 11.
    EXPECT_EQ(gc->CurrentLevel(), 60);
}

TEST_F(GameControllerTest, MissingLevelAssetAnnouncesNothing) {
    // The exception leaves SpawnLevel before the level counts as started, so no listener hears of
    // a level that is not there.
    EXPECT_THROW(gc->SpawnLevel(-2), std::runtime_error);
    EXPECT_TRUE(starts.empty());
    EXPECT_FALSE(gc->IsStart());
}

TEST_F(GameControllerTest, LastKillWinsOneSecondLaterOnce) {
    // Two stored keys and one picked up in the level make the 3 expected after the win.
    SaveData::SetKey(2);
    gc->SpawnLevel(0);
    gc->OnCollectKey();
    Kill();
    EXPECT_FALSE(gc->IsFinish());
    Kill();
    EXPECT_TRUE(gc->IsFinish());
    Time::timeScale = 0;  // the delay ignores the time scale
    // 0.96 s is just short of the one second delay; the 0.06 s further down takes the total to
    // 1.02 s, just past it.
    RunFor(0.96f);
    Kill();  // a kill past the condition changes nothing
    EXPECT_TRUE(ends.empty());
    RunFor(0.06f);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_TRUE(ends[0].isWin);
    EXPECT_FALSE(ends[0].takenDamage);
    EXPECT_EQ(SaveData::LevelUnlocked(), 1);
    EXPECT_EQ(SaveData::Key(), 3);
    EXPECT_EQ(AudioManager::Instance()->Played("clearedSound"), 1);
    // Long enough for a second win to arrive, had the extra kill started another delay.
    RunFor(2.0f);
    EXPECT_EQ(ends.size(), 1u);
    Time::timeScale = 1;
}

TEST_F(GameControllerTest, WinStepOrderDependsOnLevelUnlockedThree) {
    struct Case {
        int unlocked, level;
        int unlockedAfter;
        size_t interstitials;
        bool finishAfterHandlerCleared;  // isFinish set again after the announcement?
    };
    // The choice follows the unlocked level, not the one played: the last case replays index 2
    // with 5 unlocked, still gets its interstitial, and leaves the unlocked level at 5. With 2
    // unlocked there is no interstitial, and the finish flag stays as the handler left it.
    for (const Case& c : {Case{2, 2, 3, 0, false}, Case{3, 3, 4, 1, true}, Case{5, 2, 5, 1, true}}) {
        SCOPED_TRACE(c.unlocked);
        World::Get().Frame(0.02f);
        auto* ads = AddAds();
        // Still true from the previous pass; left so, an interstitial requested before the
        // announcement would look as if it came after.
        endGameSeen = false;
        SaveData::SetLevelUnlocked(c.unlocked);
        gc->Clear();
        gc->SpawnLevel(c.level);
        // Clears the finish flag in the middle of the announcement. If it is set again afterwards,
        // the controller set it after the dispatch; if not, it was set before.
        onEnd = [this](const EventKey::EndGame&) { gc->SetIsFinish(false); };
        for (int i = 0; i < gc->enemyCondition; ++i) Kill();
        RunFor(1.02f);
        onEnd = nullptr;
        EXPECT_EQ(SaveData::LevelUnlocked(), c.unlockedAfter);
        EXPECT_EQ(gc->IsFinish(), c.finishAfterHandlerCleared);
        ASSERT_EQ(ads->afterEndGame.size(), c.interstitials);
        if (c.interstitials) {
            EXPECT_TRUE(ads->afterEndGame[0]);
        }
        Destroy(ads->gameObject());
    }
}

TEST_F(GameControllerTest, WinCountsTowardTheRatingOnlyAfterItWasShown) {
    // Both counters are written again in each pass, so the second win does not build on the first.
    for (auto [shown, expected] : {std::pair{0, 0}, {1, 1}}) {
        SaveData::SetCountShowRate(shown);
        SaveData::SetCountWinRate(0);
        gc->Clear();
        gc->SpawnLevel(0);
        Kill();
        Kill();
        RunFor(1.02f);
        EXPECT_EQ(SaveData::CountWinRate(), expected) << shown;
    }
}

TEST_F(GameControllerTest, DeathLosesAfterOneAndAHalfSecondsAndBanksNothing) {
    SaveData::SetLevelUnlocked(4);
    gc->SpawnLevel(4 - 4);  // Level_001
    gc->OnCollectKey();
    gc->SetTakenDamage(true);
    gc->OnPlayerDie();
    // The flags, the haptic pulse and the death sound come at once; only the EndGame event waits.
    EXPECT_TRUE(gc->IsFinish());
    EXPECT_FALSE(gc->IsStart());
    EXPECT_EQ(AudioManager::Instance()->hapticPulses(), 1);
    EXPECT_EQ(AudioManager::Instance()->Played("deathSound"), 1);
    // 1.46 s and then 0.06 s more bracket the delay of one and a half seconds.
    RunFor(1.46f);
    EXPECT_TRUE(ends.empty());
    RunFor(0.06f);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_FALSE(ends[0].isWin);
    EXPECT_TRUE(ends[0].takenDamage);
    EXPECT_EQ(SaveData::Key(), 0);
    EXPECT_EQ(SaveData::LevelUnlocked(), 4);
}

TEST_F(GameControllerTest, KeyTotalCountsStoredAndPickedKeys) {
    SaveData::SetKey(2);
    gc->SpawnLevel(0);
    gc->OnCollectKey();
    gc->OnCollectKey();
    // The total is the 2 stored keys plus those picked up so far, announced at each pickup: 2 + 1,
    // then 2 + 2.
    EXPECT_EQ(keyTotals, (std::vector<int>{3, 4}));
    EXPECT_EQ(SaveData::Key(), 2);  // banked only on a win
}

TEST_F(GameControllerTest, ReviveKeepsTheKillsAndProtectsThePlayer) {
    gc->SpawnLevel(0);
    Kill();
    gc->OnPlayerDie();
    RunFor(1.52f);
    EventDispatcher::Instance()->Dispatch(EventKey::RetryLevel{});
    EXPECT_TRUE(gc->Immortal());
    EXPECT_TRUE(gc->IsStart());
    EXPECT_FALSE(gc->IsFinish());
    EXPECT_EQ(gc->enemyCount, 1);
    // One kill before the death and this one reach the condition of 2, so the revive must not have
    // reset the count.
    Kill();
    RunFor(1.02f);
    // The first end is the loss announced before the revive, the second is the win.
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_TRUE(ends[1].isWin);
}

TEST_F(GameControllerTest, ClearDestroysTheLevelAtOnceAndResetsItsState) {
    gc->SpawnLevel(0);
    // A Ref turns false once its object is destroyed. It is checked right after Clear with no
    // frame in between, so a destruction put off to the end of the frame would fail.
    Ref<GameObject> root(gc->levelGO->gameObject());
    Kill();
    // The counters and flags are moved off their starting values first; otherwise the checks for
    // zero and false would prove nothing about Clear.
    gc->SetTempGemInLevel(30);
    gc->OnCollectKey();
    gc->SetTakenDamage(true);
    gc->OnRetry();
    gc->PauseGame();
    gc->Clear();
    EXPECT_FALSE(root);
    EXPECT_FALSE(gc->levelGO);
    EXPECT_EQ(gc->enemyCount, 0);
    EXPECT_FALSE(gc->IsStart() || gc->IsFinish() || gc->Immortal() || gc->TakenDamage());
    EXPECT_EQ(gc->TempGemInLevel(), 0);
    EXPECT_EQ(gc->TempKeyInLevel(), 0);
    EXPECT_FALSE(gc->IsPause);  // a left level pauses nothing
    EXPECT_EQ(gc->CurrentLevel(), 0);
    gc->Clear();  // twice is harmless
}

// A level that has been left owns nothing any more: its pending win, loss and fog delays do
// nothing, whether the player went home (Clear) or straight into another level.
TEST_F(GameControllerTest, LeavingALevelVoidsItsPendingDelays) {
    struct Case {
        const char* name;
        int level;
        std::function<void()> act;  // what happened before leaving
        float leaveAfter;
        bool respawn;  // leave by starting level index 0 again
    };
    // The key is picked up so that a win banked by mistake would show in the saved keys as well as
    // in the unlocked level.
    auto win = [this] {
        gc->OnCollectKey();
        Kill();
        Kill();
    };
    auto die = [this] { gc->OnPlayerDie(); };
    auto nothing = [] {};
    // The level is left shortly before a delay would end: 0.9 s into the win's 1 s, 1.4 s into the
    // loss's 1.5 s, 0.05 s into the fog's 0.15 s. The last case leaves after the fog event has
    // fired and the game is paused.
    for (const Case& c : {Case{"home 0.9 s after the winning kill", 0, win, 0.9f, false},
                          Case{"new level 0.9 s after the winning kill", 0, win, 0.9f, true},
                          Case{"home 1.4 s after a death", 0, die, 1.4f, false},
                          Case{"new level 1.4 s after a death", 0, die, 1.4f, true},
                          Case{"fog level left before its intro", 1, nothing, 0.05f, false},
                          Case{"fog level replaced before its intro", 1, nothing, 0.05f, true},
                          Case{"fog level left during its intro", 1, nothing, 0.5f, false}}) {
        SCOPED_TRACE(c.name);
        SaveData::SetLevelUnlocked(0);
        SaveData::SetKey(0);
        gc->Clear();
        ends.clear();
        fogs = 0;
        // Play counts add up over the cases, so each case compares with the count it started from.
        const int cleared = AudioManager::Instance()->Played("clearedSound");
        gc->SpawnLevel(c.level);
        c.act();
        RunFor(c.leaveAfter);
        // Already 1 in the case left during the intro, so the check below asks for no further fog
        // event rather than for none.
        const int fogsBefore = fogs;
        gc->Clear();
        EXPECT_FALSE(gc->IsPause);
        // Index 0 is not a fog level and gets no kills here, so an end, a pause or a fog event
        // after this could only come from the level that was left.
        if (c.respawn) gc->SpawnLevel(0);
        // Runs well past the time at which each pending delay would have ended.
        RunFor(2.0f);
        EXPECT_TRUE(ends.empty());
        EXPECT_EQ(fogs, fogsBefore);
        EXPECT_FALSE(gc->IsPause);
        EXPECT_EQ(SaveData::LevelUnlocked(), 0);
        EXPECT_EQ(SaveData::Key(), 0);
        EXPECT_EQ(AudioManager::Instance()->Played("clearedSound"), cleared);
        EXPECT_FALSE(gc->IsFinish());
        EXPECT_EQ(gc->IsStart(), c.respawn);
    }
}

TEST_F(GameControllerTest, AWinAlreadyBankedStaysBankedWhenTheLevelIsLeft) {
    SaveData::SetKey(1);
    gc->SpawnLevel(0);
    gc->OnCollectKey();
    Kill();
    Kill();
    RunFor(1.02f);
    ASSERT_EQ(ends.size(), 1u);
    // The win was banked at the end of its delay, 1 stored key plus 1 picked up; Clear drops the
    // level's own count without taking the saved key back.
    gc->Clear();
    RunFor(1.0f);
    EXPECT_EQ(SaveData::LevelUnlocked(), 1);
    EXPECT_EQ(SaveData::Key(), 2);
    EXPECT_EQ(ends.size(), 1u);
}

// Bullets still flying and effects still playing came from the level: Clear puts them back.
TEST_F(GameControllerTest, ClearRecyclesEverythingTheLevelSpawnedFromThePool) {
    gc->SpawnLevel(0);
    GameObject* effect = GameObject::Create("SlashEffect");
    // The template is inactive, so the active copy checked below was switched on by Spawn.
    effect->SetActive(false);
    // Refs rather than plain pointers, so that a copy destroyed instead of returned to the pool is
    // noticed.
    std::vector<Ref<GameObject>> spawned;
    for (int i = 0; i < 3; ++i)
        spawned.emplace_back(PoolExtensions::Spawn(gc->bullet, Vector3(), Quaternion::identity(), true));
    spawned.emplace_back(PoolExtensions::Spawn(effect, Vector3(), Quaternion::identity(), true));
    for (auto& o : spawned) ASSERT_TRUE(o && o->activeSelf());
    gc->Clear();
    for (auto& o : spawned) {
        ASSERT_TRUE(o) << "pooled copies are kept, not destroyed";
        EXPECT_FALSE(o->activeSelf()) << o->name;
    }
    PoolManager* pm = PoolManager::Instance();
    // Exactly the starting size: the three shots were taken from the copies made in advance, and
    // each went back once. Extra copies would make the count larger, a lost one smaller.
    EXPECT_EQ(pm->PooledCount(pm->PrefabTemplate(gc->bullet)), GameController::kBulletPoolSize);
}

TEST_F(GameControllerTest, FogLevelPausesAfterItsIntroDelay) {
    gc->SpawnLevel(1);  // Level_002 is a fog level
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_TRUE(starts[0].isLevelFOG);
    // 0.12 s and then 0.18 s in total lie on either side of the fog's 0.15 s delay.
    RunFor(0.12f);
    EXPECT_EQ(fogs, 0);
    EXPECT_FALSE(gc->IsPause);
    RunFor(0.06f);
    EXPECT_EQ(fogs, 1);
    EXPECT_TRUE(gc->IsPause);
    // The pause has no end of its own in this test; the controller stays paused until it is told
    // to resume.
    gc->ResumeGame();
    EXPECT_FALSE(gc->IsPause);
}

TEST_F(GameControllerTest, FeedbackFollowsTheSoundAndVibrationSwitches) {
    gc->SpawnLevel(0);
    SaveData::SetVibrate(false);
    SaveData::SetSound(false);
    Kill();
    gc->OnPlayerDie();
    EXPECT_EQ(AudioManager::Instance()->hapticPulses(), 0);
    EXPECT_EQ(AudioManager::Instance()->Played("deathSound"), 0);
    SaveData::SetVibrate(true);
    // With vibration back on, the next kill gives one pulse, so the zero above was due to the
    // switch, which is read at each event and not once per level.
    Kill();
    EXPECT_EQ(AudioManager::Instance()->hapticPulses(), 1);
}

TEST_F(GameControllerTest, NextLevelRecyclesLiveBullets) {
    gc->SpawnLevel(0);
    GameObject* shot = PoolExtensions::Spawn(gc->bullet, Vector3(), Quaternion::identity(), true);
    ASSERT_NE(shot, nullptr);
    gc->NextLevel();
    EXPECT_EQ(gc->CurrentLevel(), 1);
    EXPECT_EQ(gc->loadedLevelPath(), "Levels/Level_002");
    // The test never calls Clear itself: NextLevel has to recycle the shot as part of the change.
    EXPECT_FALSE(shot->activeSelf());
    gc->Replay();
    // One start each for SpawnLevel, NextLevel and Replay.
    EXPECT_EQ(starts.size(), 3u);
}

TEST_F(GameControllerTest, StateDumpReportsTheControllerAndItsLevel) {
    gc->SpawnLevel(0);
    // Gives the dump a count other than zero, so the value must come from the running controller.
    Kill();
    Json dump = StateDump::Collect()["GameController"];
    EXPECT_EQ(dump["enemyCount"], 1);
    EXPECT_EQ(dump["levelPath"], "Levels/Level_001");
    EXPECT_EQ(dump["levelName"], "Level_001");
    EXPECT_EQ(dump["isStart"], true);
}

}  // namespace
