// Missions: the stored forms, tiers, the login check-in, the three slots and their restore,
// and the controller turning game events into progress.
#include <set>

#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Resources.h"
#include "engine/device/Clock.h"
#include "game/core/EventKey.h"
#include "game/data/MissionSoftData.h"
#include "game/data/SaveData.h"
#include "game/missions/MissionController.h"
#include "game/missions/MissionData.h"
#include "tests/game/GameTestFixture.h"

namespace {

// Two kinds for slots 0 and 2 (so a replacement's kind is forced), tiers (10, 100) and (20, 200).
const char* kTwoKinds = R"({
  "missionActions": [
    {"kind": "EliminateXTargets", "missionType": 0, "limitTimeGet": 2, "index": 0,
     "targetsAndPrizes": [{"numberTarget": 10, "prize": 100}, {"numberTarget": 20, "prize": 200}]},
    {"kind": "CollectXGems", "missionType": 1, "limitTimeGet": 2, "index": 1,
     "targetsAndPrizes": [{"numberTarget": 10, "prize": 100}, {"numberTarget": 20, "prize": 200}]}
  ],
  "missionType2": [
    {"kind": "WatchAVideoToFreeGem", "missionType": 5, "limitTimeGet": 1, "index": 0,
     "targetsAndPrizes": [{"numberTarget": 1, "prize": 50}]},
    {"kind": "LoginXConsecutiveDays", "missionType": 3, "limitTimeGet": 1, "index": 1,
     "targetsAndPrizes": [{"numberTarget": 10, "prize": 300}]}
  ]
})";

// Takes year, month, day, in the order of LocalDate's fields.
nb::LocalDate Date(int y, int m, int d) {
    return {y, m, d};
}

// Pins the clock to 10 February 2027, day 31 + 10 = 41 of the year, so the tests can write 41 for
// today and 40 for yesterday. The clock and the search path are shared by the process, so TearDown
// puts both back.
class MissionTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Resources::PushSearchPath(NB_SOURCE_DIR "/tests/fixtures/missions");
        nb::Clock::SetDate(Date(2027, 2, 10));  // day 41
    }
    void TearDown() override {
        nb::Clock::SetDate(std::nullopt);
        Resources::PopSearchPath();
        GameTest::TearDown();
    }
    // Builds new mission objects on each call, so progress made in one test's catalogue cannot
    // show up in another's.
    static std::shared_ptr<MissionData> Catalogue(const char* json) {
        return MissionData::FromJson(Json::parse(json), "<test>");
    }
    // What a relaunch does to memory: the records and cached catalogue go, the store stays.
    static void Relaunch() {
        // The slots point at mission objects owned by the catalogue as well, and those carry the
        // progress. Dropping the records alone would leave the old progress in the cached
        // catalogue and hide a failed restore, so both go before LoadAll reads the store.
        // References into the old record are stale afterwards.
        SaveData::UnloadRecords();
        Resources::ClearCache();
        SaveData::LoadAll();
    }
    // Dereferences without a check, so the records must have been loaded by LoadAll or by a
    // controller.
    static MissionSoftData& Slots() { return *SaveData::MissionSoftData(); }
    // What the row's claim does to the records (the row itself is tested on the home screen).
    static int ClaimSlot(MissionSoftData& record, int slot) {
        // Holds the mission itself, because the last call puts another one in the slot. Whether
        // the mission is finished is not checked, so tests can also use this to turn a slot over
        // early.
        auto m = record.MissionActions()[slot];
        // Read before completing and resetting, so it is the prize of the tier being claimed.
        const int prize = m->Prize();
        m->OnCompleMission();
        m->ResetData();
        // Has to come last: the draw may hand out the very same object again, and it must already
        // be reset by then.
        record.GetNewMission(slot);
        return prize;
    }
};

TEST_F(MissionTest, BaseMissionStoresSixFieldsInOrderAndReloadsAllButItsIndex) {
    CollectXGems m;
    m.limitTimeGet = 3;
    m.countTimeGet = 1;
    m.countProgress = 4;
    m.index = 2;
    m.targetsAndPrizes = {{10, 1}, {20, 2}, {30, 3}};
    // Compared as exact text, so a renamed or reordered field fails here even where loading would
    // cope with it.
    const std::string text = m.SaveToJson();
    EXPECT_EQ(
        text,
        R"({"numberCondition_":0,"limitTimeGet_":3,"countTimeGet_":1,"countProgress_":4,"isFinish_":false,"index_":2})");

    CollectXGems back;
    // Preset to 7 while the stored text says 2, so the check below can tell a kept index from a
    // loaded one.
    back.index = 7;
    back.isFinish = true;
    back.LoadFromJson(
        R"({"numberCondition_":5,"limitTimeGet_":3,"countTimeGet_":2,"countProgress_":9,"isFinish_":true,"index_":2})");
    EXPECT_EQ(back.numberCondition, 5);
    EXPECT_EQ(back.limitTimeGet, 3);
    EXPECT_EQ(back.countTimeGet, 2);
    EXPECT_EQ(back.countProgress, 9);
    EXPECT_TRUE(back.isFinish);
    EXPECT_EQ(back.index, 7) << "the base kind keeps its authored index";
    // Empty text resets the fields and does not leave them alone: limitTimeGet goes from 3 to 0
    // and the finished flag from true to false.
    back.LoadFromJson("");
    EXPECT_EQ(back.limitTimeGet, 0);
    EXPECT_FALSE(back.isFinish);
    // A value of the wrong type throws and is not read as 0.
    EXPECT_THROW(back.LoadFromJson(R"({"countProgress_":"four"})"), std::runtime_error);

    LoginXConsecutiveDays login;
    login.index = 1;
    login.checkinDay = 40;
    login.checkinYear = 2027;
    // The login kind writes the six base fields first and adds its two check-in fields at the end.
    EXPECT_EQ(
        login.SaveToJson(),
        R"({"numberCondition_":0,"limitTimeGet_":1,"countTimeGet_":0,"countProgress_":0,"isFinish_":false,)"
        R"("index_":1,"checkinDay_":40,"checkinYear_":2027})");
    LoginXConsecutiveDays loginBack;
    loginBack.LoadFromJson(login.SaveToJson());
    EXPECT_EQ(loginBack.index, 1) << "the login kind loads its index";
    EXPECT_EQ(loginBack.checkinDay, 40);
    EXPECT_EQ(loginBack.checkinYear, 2027);
}

TEST_F(MissionTest, TiersAdvanceAndWrapThroughTheKindsKey) {
    MissionSoftData record(Catalogue(kTwoKinds));
    ASSERT_TRUE(record.HasMissions());
    // The draw decides which of slots 0 and 2 gets the gems. With two kinds the other slot holds
    // the kills, so each replacement in this slot has to be gems again.
    const int slot = record.MissionActions()[0]->missionType == MissionType::CollectGems ? 0 : 2;
    auto gems = record.MissionActions()[slot];

    for (int i = 0; i < 10; ++i) gems->CheckProgress();
    EXPECT_TRUE(gems->isFinish);
    // Deleted so that a save made by the extra step would bring the key back and be seen.
    PlayerPrefs::DeleteKey("CM");
    gems->CheckProgress();
    EXPECT_EQ(gems->countProgress, 10) << "a finished mission counts no further";
    EXPECT_FALSE(PlayerPrefs::HasKey("CM")) << "and saves nothing";

    EXPECT_EQ(ClaimSlot(record, slot), 100);
    // The key holds the tier to hand out next, counted from 0, so claiming tier 0 stores 1.
    EXPECT_EQ(PlayerPrefs::GetInt("CollectGems"), 1);
    auto next = record.MissionActions()[slot];
    ASSERT_EQ(next->missionType, MissionType::CollectGems) << "the other slot holds the other kind";
    EXPECT_EQ(next->countTimeGet, 1);
    EXPECT_EQ(next->countProgress, 0);
    EXPECT_EQ(next->Target(), 20);
    for (int i = 0; i < 20; ++i) next->CheckProgress();
    // Tier 1 pays 200. The next tier would be 2, which equals the limit of 2, so the key goes back
    // to 0 and the target to 10.
    EXPECT_EQ(ClaimSlot(record, slot), 200);
    EXPECT_EQ(PlayerPrefs::GetInt("CollectGems"), 0) << "after the last tier the kind starts again";
    EXPECT_EQ(record.MissionActions()[slot]->Target(), 10);

    // A stored tier beyond the authored ones starts the mission at its first tier.
    PlayerPrefs::SetInt("CollectGems", 99);
    // Calls GetNewMission alone, because a claim also writes this key and would replace the 99.
    record.GetNewMission(slot);
    EXPECT_EQ(record.MissionActions()[slot]->countTimeGet, 0);
    // Slot 1 always starts at tier 0, whatever its kind's key holds.
    PlayerPrefs::SetInt("LoginConsecutive", 1);
    // Slot 1 starts with the video, so one claim brings in the login mission whose key was just
    // set.
    ClaimSlot(record, 1);
    EXPECT_EQ(record.MissionActions()[1]->countTimeGet, 0);
}

TEST_F(MissionTest, LoginCountsADayOfTheYearLaterThanTheLastCheckIn) {
    LoginXConsecutiveDays login;
    login.targetsAndPrizes = {{10, 300}};
    // One day before the first date in the table, so that the first check counts.
    login.checkinDay = 40;
    struct Step {
        nb::LocalDate date;
        int progress;
        int checkinDay;
    } steps[] = {
        {Date(2027, 2, 10), 1, 41},    // day 41
        {Date(2027, 2, 10), 1, 41},    // the same day again: nothing, the day still stored
        {Date(2027, 2, 14), 2, 45},    // day 45: missed days do not reset
        {Date(2027, 12, 31), 3, 365},  //
        {Date(2028, 1, 1), 3, 1},      // a new year only records the day
        {Date(2028, 1, 2), 4, 2},
    };
    // One mission goes through all rows, so each row starts from the state the row before left: 45
    // > 41 counts, while 1 < 365 only moves the recorded day.
    for (const Step& s : steps) {
        nb::Clock::SetDate(s.date);
        // Deleted before each check, so the comparison below proves a fresh write even for the row
        // that counts nothing. The default of -1 marks a key that was not written.
        PlayerPrefs::DeleteKey("checkinDay");
        login.CheckProgress();
        EXPECT_EQ(login.countProgress, s.progress) << s.date.ToString();
        EXPECT_EQ(login.checkinDay, s.checkinDay) << s.date.ToString();
        EXPECT_EQ(PlayerPrefs::GetInt("checkinDay", -1), s.checkinDay) << s.date.ToString();
    }
    // The table ends with progress 4, so with a target of 5 the check on 3 January is the one that
    // finishes the mission.
    login.targetsAndPrizes = {{5, 300}};
    nb::Clock::SetDate(Date(2028, 1, 3));
    login.CheckProgress();
    EXPECT_TRUE(login.isFinish);
    nb::Clock::SetDate(Date(2028, 1, 4));
    login.CheckProgress();
    EXPECT_EQ(login.countProgress, 5) << "a finished login mission counts no further";
    // The day stays at 3 although the check ran on 4 January: a finished mission does not record
    // the day either.
    EXPECT_EQ(login.checkinDay, 3);
}

TEST_F(MissionTest, FreshSlotsNeverShareAKindAndSlotOneOffersTheVideo) {
    // Runs once with the small two-kind list and once with the catalogue that Load finds.
    for (const bool real : {false, true}) {
        auto catalogue = real ? MissionData::Load() : Catalogue(kTwoKinds);
        ASSERT_TRUE(catalogue);
        std::set<int> firstKinds;
        for (int seed = 0; seed < 40; ++seed) {
            // Seeds the generator the slots are drawn with, so a failing seed can be repeated.
            // Forty seeds give slot 0 ample chance to show more than one kind.
            Random::InitState(seed);
            MissionSoftData record(catalogue);
            ASSERT_TRUE(record.HasMissions());
            const auto& s = record.MissionActions();
            EXPECT_NE(s[0]->missionType, s[2]->missionType) << "seed " << seed;
            // Compares pointers: a slot holds the catalogue's own mission object and not a copy,
            // so progress made in a slot is visible in the catalogue too.
            EXPECT_EQ(s[1], catalogue->missionType2[0]);
            firstKinds.insert(static_cast<int>(s[0]->missionType));
        }
        EXPECT_GT(firstKinds.size(), 1u) << "slot 0 is drawn, not fixed";
    }
    // Checked after both rounds, so it covers all 2 * 40 = 80 records built above.
    EXPECT_TRUE(PlayerPrefs::All().empty()) << "fresh slots are not saved";
}

TEST_F(MissionTest, SlotOneAlternatesAndALoginHandedOutAfterTodaysCheckInWaits) {
    MissionSoftData record(Catalogue(kTwoKinds));
    auto watch = record.Catalogue()->missionType2[0];
    // The check-in fields belong to the login kind only, so the base pointer has to be cast to
    // reach them.
    auto login = std::dynamic_pointer_cast<LoginXConsecutiveDays>(record.Catalogue()->missionType2[1]);
    ASSERT_TRUE(login);

    // The hand-out reads this key to tell whether today's check-in has already happened.
    PlayerPrefs::SetInt("checkinDay", 40);  // yesterday
    ClaimSlot(record, 1);
    ASSERT_EQ(record.MissionActions()[1], login);
    EXPECT_EQ(login->checkinDay, 40) << "handed out as of yesterday, so today counts";
    EXPECT_EQ(login->checkinYear, 2027);
    // Day 41 is later than 40, so this counts. It also stores 41 under the key, which the later
    // hand-out in this test depends on.
    login->CheckProgress();
    EXPECT_EQ(login->countProgress, 1);

    // Hands in the login mission at 1 of 10, just to turn the slot over to the video.
    ClaimSlot(record, 1);
    EXPECT_EQ(record.MissionActions()[1], watch);
    EXPECT_EQ(watch->countProgress, 0);

    // checkinDay is now today (41): the next login mission waits for tomorrow.
    ClaimSlot(record, 1);
    ASSERT_EQ(record.MissionActions()[1], login);
    EXPECT_EQ(login->checkinDay, 41);
    EXPECT_EQ(login->countProgress, 0);
    // 41 is not later than 41, so nothing counts until the date moves to day 42.
    login->CheckProgress();
    EXPECT_EQ(login->countProgress, 0);
    nb::Clock::SetDate(Date(2027, 2, 11));
    login->CheckProgress();
    EXPECT_EQ(login->countProgress, 1);
}

TEST_F(MissionTest, RelaunchRestoresSlotsTiersProgressAndFinishedFlags) {
    SaveData::LoadAll();
    auto& s = Slots().MissionActions();
    // Uses the second tier only if the mission has one, since a restore corrects a tier outside
    // the authored ones.
    s[0]->countTimeGet = s[0]->limitTimeGet > 1 ? 1 : 0;
    // Slot 0 gets partial progress and slot 2 a finished mission, so the restore has to bring back
    // both states.
    s[0]->countProgress = 4;
    s[2]->countProgress = s[2]->Target();
    s[2]->isFinish = true;
    // The local s refers to the record's own list, so s[1] on the next line is already the new
    // login mission.
    ClaimSlot(Slots(), 1);  // the login mission, handed out as of yesterday
    s[1]->CheckProgress();
    // Writing fields directly stores nothing, so the save has to be asked for.
    SaveData::SaveMissionData();
    struct Seen {
        int kind, index, tier, progress;
        bool finished;
        int checkinDay;
        bool operator==(const Seen&) const = default;
    };
    // Goes through Slots() on every call, because Relaunch replaces the record and the reference s
    // taken earlier must not be used after it. Missions without a check-in day report -1.
    auto seen = [] {
        std::vector<Seen> v;
        for (const auto& m : Slots().MissionActions()) {
            auto* login = dynamic_cast<LoginXConsecutiveDays*>(m.get());
            v.push_back({static_cast<int>(m->missionType), m->index, m->countTimeGet, m->countProgress,
                         m->isFinish, login ? login->checkinDay : -1});
        }
        return v;
    };
    const std::vector<Seen> before = seen();
    const std::string cm = PlayerPrefs::GetString("CM");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test on
    // the stored text.
    EXPECT_EQ(cm.rfind(R"({"missionString_":["{\"numberCondition_\":)", 0), 0u) << cm;

    Relaunch();
    EXPECT_EQ(seen(), before);
    EXPECT_EQ(PlayerPrefs::GetString("CM"), cm) << "the restore saves what it restored";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(MissionTest, UnusableStoredMissionsAreKeptAsideAndFreshOnesTakeTheirPlace) {
    SaveData::LoadAll();
    SaveData::SaveMissionData();
    const std::string md = PlayerPrefs::GetString("MD");
    const std::string cm = PlayerPrefs::GetString("CM");
    // Each case pairs one damaged text with either a good or an empty other one, so the key that
    // ends up holding the copy shows which of the two was refused.
    struct Case {
        const char* name;
        std::string md, cm;
        const char* aside;  // key that keeps the unusable text
    } cases[] = {
        {"unreadable slots", "{not json", "", "MD.unreadable"},
        {"slots naming no mission", R"({"missionActions":[{"list":"missionActions","index":42},{},{}]})", "",
         "MD.unreadable"},
        {"unreadable progress", md, "[1,2", "CM.unreadable"},
        {"progress of the wrong shape", md, R"({"missionString_":[1,2,3]})", "CM.unreadable"},
        {"a slot outside its list", md, R"({"missionString_":["{\"index_\":99}","",""]})", "CM.unreadable"},
        {"too few slots", md, R"({"missionString_":[""]})", "CM.unreadable"},
    };
    for (const Case& c : cases) {
        // Wipes the copies kept by earlier cases as well, so a copy found below was made in this
        // round.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetString("MD", c.md);
        PlayerPrefs::SetString("CM", c.cm);
        errors.clear();
        Relaunch();
        // The first letter of the key tells which text to expect: M for the slots, C for the
        // progress. The copy must match the refused text exactly.
        EXPECT_EQ(PlayerPrefs::GetString(c.aside), c.aside[0] == 'M' ? c.md : c.cm) << c.name;
        EXPECT_FALSE(errors.empty()) << c.name;
        ASSERT_TRUE(Slots().HasMissions()) << c.name;
        const auto& s = Slots().MissionActions();
        // The replacements obey the same rules as a first draw: slots 0 and 2 differ, and slot 1
        // has one of its own two kinds.
        EXPECT_NE(s[0]->missionType, s[2]->missionType) << c.name;
        EXPECT_TRUE(s[1]->missionType == MissionType::WatchVideo ||
                    s[1]->missionType == MissionType::LoginConsecutive)
            << c.name;
        EXPECT_FALSE(PlayerPrefs::GetString("CM").empty()) << c.name << ": the usable slots are saved again";
    }
}

TEST_F(MissionTest, StoredProgressOutsideItsTierIsBroughtBackClaimable) {
    SaveData::LoadAll();
    SaveData::SaveMissionData();
    const auto& s = Slots().MissionActions();
    const int index = s[0]->index;
    // The target of tier 0, because the stored tier of -3 is brought back to 0.
    const int target = s[0]->TargetsAndPrizes()[0].numberTarget;
    MissionSoftData::CurrentMissions cm;
    // Only slot 0 is damaged. Its index stays correct, so the stored text still matches its
    // mission, and the values out of range are corrected instead of the whole text being refused.
    cm.missionString_ = {
        R"({"limitTimeGet_":50,"countTimeGet_":-3,"countProgress_":100000,"isFinish_":false,"index_":)" +
            std::to_string(index) + "}",
        s[1]->SaveToJson(), s[2]->SaveToJson()};
    PlayerPrefs::SetString("CM", cm.ToJson());
    Relaunch();
    auto m = Slots().MissionActions()[0];
    EXPECT_EQ(m->index, index);
    EXPECT_EQ(m->countTimeGet, 0);
    // The stored limit of 50 may not exceed the number of authored tiers.
    EXPECT_LE(m->limitTimeGet, static_cast<int>(m->TargetsAndPrizes().size()));
    // 100000 is cut down to the target, and reaching the target sets the finished flag although
    // false was stored.
    EXPECT_EQ(m->countProgress, target);
    EXPECT_TRUE(m->isFinish) << "a mission past its target can be claimed";
}

class MissionControllerTest : public MissionTest {
protected:
    MissionController* Create() {
        auto* go = GameObject::Create("MissionController");
        auto* c = go->AddComponent<MissionController>();
        // Runs one frame, so the controller has started before a test dispatches events.
        World::Get().Frame(0.02f);  // Start
        return c;
    }
    // Puts the given main-list missions in slots 0 and 2 and copies the slots.
    void Put(MissionController* c, int first, int third) {
        // Changes the record first and then has the controller copy the slots; without that call
        // it would go on stepping the missions it held before.
        auto& s = Slots().MissionActions();
        s[0] = Slots().Catalogue()->missionActions[first];
        s[2] = Slots().Catalogue()->missionActions[third];
        c->GetMissionSlot();
    }
};

TEST_F(MissionControllerTest, CreationLoadsThePlayerAndStartSubscribes) {
    // No record exists before the controller, so whatever is found below was loaded by creating
    // it.
    EXPECT_EQ(SaveData::MissionSoftData(), nullptr);
    MissionController* c = Create();
    ASSERT_NE(SaveData::MissionSoftData(), nullptr);
    ASSERT_NE(SaveData::Skins(), nullptr);
    ASSERT_EQ(c->slotMission.size(), 3u);
    // Equal pointers: the controller's list shares its missions with the record, so a step through
    // one is seen through the other.
    EXPECT_EQ(c->slotMission, Slots().MissionActions());
    EXPECT_TRUE(c->missionData);
}

TEST_F(MissionControllerTest, LevelEndsCountCompletedAndUndamagedWins) {
    MissionController* c = Create();
    Put(c, 2, 3);  // CompleteLevels (target 3), CompleteALevelNoDamage (target 2)
    auto levels = c->slotMission[0], clean = c->slotMission[2];
    // The counts are running totals over the rows. They stay at 2 of 3 and 1 of 2, so neither
    // mission finishes, which would stop it counting and hide a wrong step.
    struct Case {
        bool win, damage;
        int levels, clean;
    } cases[] = {{true, false, 1, 1}, {true, true, 2, 1}, {false, false, 2, 1}, {false, true, 2, 1}};
    for (const Case& k : cases) {
        EventDispatcher::Instance()->Dispatch(EventKey::EndGame{k.win, k.damage});
        EXPECT_EQ(levels->countProgress, k.levels) << k.win << k.damage;
        EXPECT_EQ(clean->countProgress, k.clean) << k.win << k.damage;
    }
}

TEST_F(MissionControllerTest, KillsAndGemsStepTheirKindsOncePerSlot) {
    MissionController* c = Create();
    Put(c, 0, 1);  // EliminateTargets, CollectGems
    EventDispatcher::Instance()->Dispatch(EventKey::OnHitEnemy{});
    EventDispatcher::Instance()->Dispatch(EventKey::OnHitEnemy{});
    // Gems are reported by a direct call, whereas kills arrive as events.
    c->CheckPregressCollectGems();
    EXPECT_EQ(c->slotMission[0]->countProgress, 2);
    EXPECT_EQ(c->slotMission[2]->countProgress, 1);
    // The backslashes are part of the stored value, because each mission is JSON text inside a
    // JSON string.
    EXPECT_NE(PlayerPrefs::GetString("CM").find(R"(\"countProgress_\":2)"), std::string::npos)
        << "every step is saved";

    Put(c, 0, 0);  // one record in two slots gets a step per slot
    EventDispatcher::Instance()->Dispatch(EventKey::OnHitEnemy{});
    // The mission stood at 2, and one kill adds a step for each of the two slots: 2 + 2 = 4.
    EXPECT_EQ(c->slotMission[0]->countProgress, 4);
}

TEST_F(MissionControllerTest, TheFirstFrameChecksInTheLoginMission) {
    SaveData::LoadAll();
    ClaimSlot(Slots(), 1);  // login handed out as of yesterday
    SaveData::SaveMissionData();
    // Drops the memory but does not load again, so that it is the controller's creation that
    // restores the stored login mission.
    SaveData::UnloadRecords();
    Resources::ClearCache();
    MissionController* c = Create();
    ASSERT_EQ(c->slotMission[1]->missionType, MissionType::LoginConsecutive);
    // The mission was handed out with day 40 and the first frame checks in on day 41, so the
    // progress is 1.
    EXPECT_EQ(c->slotMission[1]->countProgress, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("checkinDay"), 41);
}

TEST_F(MissionControllerTest, QuitSavesAndResetsTheMainList) {
    MissionController* c = Create();
    Put(c, 0, 1);
    EventDispatcher::Instance()->Dispatch(EventKey::OnHitEnemy{});
    // Deleted before the pause, and again before the quit, so each check finds only what that call
    // wrote.
    PlayerPrefs::DeleteKey("CM");
    c->OnApplicationPause(true);
    EXPECT_NE(PlayerPrefs::GetString("CM").find(R"(\"countProgress_\":1)"), std::string::npos);
    PlayerPrefs::DeleteKey("CM");
    c->OnApplicationQuit();
    EXPECT_NE(PlayerPrefs::GetString("CM").find(R"(\"countProgress_\":1)"), std::string::npos);
    // The stored text says 1 while memory says 0, so quitting has to save before it resets; the
    // other order would store the 0.
    for (const auto& m : Slots().Catalogue()->missionActions) EXPECT_EQ(m->countProgress, 0);
}

TEST_F(MissionTest, TheCatalogueRefusesWhatCannotFillThreeSlots) {
    // Each text is valid JSON, so the refusal comes from the catalogue's own checks; problem is a
    // fragment the message has to contain.
    struct Case {
        const char* json;
        const char* problem;
    } cases[] = {
        {R"({"missionActions":[],"missionType2":[]})", "at least one mission"},
        {R"({"missionActions":[{"kind":"CollectXGems","targetsAndPrizes":[{"numberTarget":1,"prize":1}]}],
             "missionType2":[]})",
         "exactly two"},
        {R"({"missionActions":[{"kind":"Nope"}],"missionType2":[]})", "'Nope' is not a mission kind"},
        {R"({"missionActions":[{"kind":"CollectXGems","targetsAndPrizes":"x"}],"missionType2":[]})",
         "targetsAndPrizes"},
    };
    for (const Case& c : cases) {
        try {
            MissionData::FromJson(Json::parse(c.json), "<test>");
            // Reached only when nothing was thrown, which would mean the bad catalogue had been
            // accepted.
            ADD_FAILURE() << c.problem;
        } catch (const nb::AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
        }
    }
    // Usable but flawed content is reported and repaired.
    auto data = Catalogue(R"({"missionActions":[
        {"kind":"CollectXGems","missionType":1,"limitTimeGet":3,"index":5,"targetsAndPrizes":[{"numberTarget":1,"prize":1}]}],
      "missionType2":[{"kind":"WatchAVideoToFreeGem","missionType":5,"targetsAndPrizes":[{"numberTarget":1,"prize":1}]},
                      {"kind":"LoginXConsecutiveDays","missionType":3,"index":1,"targetsAndPrizes":[{"numberTarget":1,"prize":1}]}]})");
    // The authored index 5 is replaced by the mission's position in its list.
    EXPECT_EQ(data->missionActions[0]->index, 0);
    EXPECT_EQ(data->problems.size(), 3u);  // index, tiers, one kind only
    MissionSoftData record(data);
    // Both slots point at the same object, so its progress is shared between them.
    EXPECT_EQ(record.MissionActions()[0], record.MissionActions()[2])
        << "a one-kind list still fills both slots";
}

// The valid rows can be counted by hand: 29 February 2028 is 31 + 29 = 60, and a leap year ends on
// day 366. The refused ones are days or months that do not exist, a one-digit month, a leading
// space and empty text.
TEST(ClockTest, DatesParseAsCalendarDaysAndCountTheDayOfTheYear) {
    struct Case {
        const char* text;
        bool ok;
        int dayOfYear;
    } cases[] = {{"2027-01-01", true, 1},   {"2027-02-10", true, 41},
                 {"2027-12-31", true, 365}, {"2028-12-31", true, 366},
                 {"2028-02-29", true, 60},  {"2027-02-29", false, 0},
                 {"2027-13-01", false, 0},  {"2027-1-01", false, 0},
                 {" 202-01-01", false, 0},  {"", false, 0}};
    for (const Case& c : cases) {
        nb::LocalDate d;
        std::string why;
        EXPECT_EQ(nb::Clock::ParseDate(c.text, d, why), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(d.DayOfYear(), c.dayOfYear) << c.text;
        } else {
            EXPECT_FALSE(why.empty()) << c.text;
        }
    }
    nb::Clock::SetDate(nb::LocalDate{2030, 6, 1});
    EXPECT_EQ(nb::Clock::Today().ToString(), "2030-06-01");
    // Releases the clock, since this test has no fixture to do it and a fixed date would carry
    // over into later tests.
    nb::Clock::SetDate(std::nullopt);
    EXPECT_FALSE(nb::Clock::IsFixed());
}

}  // namespace
