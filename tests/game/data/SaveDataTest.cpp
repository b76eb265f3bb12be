/*
 * Checks how saved progress moves between SaveData and PlayerPrefs: the key behind each value,
 * what an empty store reads as, and what becomes of damaged or out-of-range values. Three kinds of
 * state behave differently: numbers fetched from the store on each get, launch values that live in
 * memory until ResetLaunchValues, and records such as SD that are loaded into memory and written
 * back on a change. Skins() is null until a load has run, so the skin tests load first. Many tests
 * write to PlayerPrefs directly, to plant states that the setters would not produce.
 */
#include <algorithm>
#include <climits>
#include <functional>

#include "game/core/EventKey.h"
#include "game/data/SaveData.h"
#include "tests/game/GameTestFixture.h"

namespace {

class SaveDataTest : public GameTest {};

TEST_F(SaveDataTest, FreshInstallReadsEveryDefault) {
    EXPECT_EQ(SaveData::LevelUnlocked(), 0);
    EXPECT_EQ(SaveData::Gem(), 0);
    EXPECT_EQ(SaveData::Key(), 0);
    EXPECT_FALSE(SaveData::HasRateUs());
    EXPECT_EQ(SaveData::CountShowRate(), 0);
    EXPECT_EQ(SaveData::CountWinRate(), 0);
    EXPECT_EQ(SaveData::GetPremiumSkinAds(7), 0);
    EXPECT_TRUE(SaveData::Sound());
    EXPECT_TRUE(SaveData::Vibrate());
    EXPECT_EQ(SaveData::ValueEffect(), 0);
    EXPECT_EQ(SaveData::EffectType(), EffectType::Standard);
    // This count and the next start at 1, not 0. The launch value test multiplies the unlock count
    // by 5000, so a start at 0 would make the first result 0 instead of 5000.
    EXPECT_EQ(SaveData::CountUnlockRegular(), 1);
    EXPECT_EQ(SaveData::CountGetGemAds(), 1);
    EXPECT_EQ(SaveData::levelBonus, 10);
    EXPECT_EQ(SaveData::Skins(), nullptr);
    SaveData::LoadAll();
    ASSERT_NE(SaveData::Skins(), nullptr);
    EXPECT_EQ(SaveData::GetCurrentSkin(), 0);
    EXPECT_EQ(SaveData::Skins()->listSkins(), std::vector<int>{0});
    EXPECT_NE(SaveData::MissionSoftData(), nullptr);
    EXPECT_TRUE(PlayerPrefs::All().empty());  // reading writes nothing
}

// Plays each setter and getter against the raw key. The spellings counShowRate and counWinRate
// belong to the stored format; correcting them would leave values already saved under the old keys
// unread.
TEST_F(SaveDataTest, EachStoredPropertyUsesItsExactKey) {
    struct Case {
        const char* key;
        std::function<void(int)> set;
        std::function<int()> get;
    };
    const Case cases[] = {
        {"levelUnlocked", SaveData::SetLevelUnlocked, SaveData::LevelUnlocked},
        {"Gem", SaveData::SetGem, SaveData::Gem},
        {"Key", SaveData::SetKey, SaveData::Key},
        {"counShowRate", SaveData::SetCountShowRate, SaveData::CountShowRate},
        {"counWinRate", SaveData::SetCountWinRate, SaveData::CountWinRate},
        {"Premium7", [](int v) { SaveData::SetPremiumSkinAds(7, v); },
         [] { return SaveData::GetPremiumSkinAds(7); }},
    };
    // Each case gets its own number, 11 for the first up to 16 for the sixth, so a property that
    // shared another one's key could not pass on a leftover value.
    int v = 11;
    for (const Case& c : cases) {
        c.set(v);
        // The fallback -999 differs from the numbers written here, so a missing key cannot pass
        // for a match.
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -999), v) << c.key;
        // Changes the store behind the setter's back: 11 becomes 111, and a getter that kept its
        // own copy would still answer 11.
        PlayerPrefs::SetInt(c.key, v + 100);
        EXPECT_EQ(c.get(), v + 100) << c.key << " is read from the store on every get";
        ++v;
    }
    SaveData::SetHasRateUs(true);
    EXPECT_EQ(PlayerPrefs::GetInt("HasRate"), 1);
    SaveData::SetHasRateUs(false);
    // The fallback -1 tells a stored 0 from a key that was removed or never written.
    EXPECT_EQ(PlayerPrefs::GetInt("HasRate", -1), 0);
}

TEST_F(SaveDataTest, HasRateUsIsTrueOnlyAboveZero) {
    for (auto [stored, expected] : {std::pair{5, true}, {1, true}, {0, false}, {-3, false}}) {
        PlayerPrefs::SetInt("HasRate", stored);
        EXPECT_EQ(SaveData::HasRateUs(), expected) << stored;
    }
}

TEST_F(SaveDataTest, EveryGemWriteAnnouncesTheBalance) {
    std::vector<int> seen;
    // Notes the balance carried by each event in order, so the test checks both how often the
    // change is announced and with what value.
    struct Counter {
        std::vector<int>* seen;
        void OnGem(const EventKey::GemChange& e) { seen->push_back(e.gem); }
    } counter{&seen};
    EventDispatcher::Instance()->AddListener<EventKey::GemChange>(&counter, &Counter::OnGem);
    SaveData::SetGem(250);
    SaveData::SetGem(250);  // unchanged still announces
    SaveData::SetGem(-5);   // held at the bottom of the range, and announced as stored
    EXPECT_EQ(seen, (std::vector<int>{250, 250, 0}));
    EXPECT_EQ(SaveData::Gem(), 0);
}

// Values a damaged store or another program left behind are brought into range where they are
// read, with one warning per bad value, and adding to a value at the top cannot wrap around.
TEST_F(SaveDataTest, StoredValuesOutOfRangeAreHeldInRangeAndSumsSaturate) {
    // The stored value is a long long so that a row can go beyond int. 1LL << 40 has only zeros in
    // its low 32 bits, so plain truncation would read it as level 0 instead of kMaxLevel.
    struct Case {
        const char* key;
        long long stored;
        int expected;
        std::function<int()> get;
    } cases[] = {
        {"levelUnlocked", -1, 0, SaveData::LevelUnlocked},
        {"levelUnlocked", 1LL << 40, SaveData::kMaxLevel, SaveData::LevelUnlocked},
        {"Gem", INT_MAX, SaveData::kMaxCount, SaveData::Gem},
        {"Gem", INT_MIN, 0, SaveData::Gem},
        {"Key", -54, 0, SaveData::Key},
        {"counShowRate", -3, 0, SaveData::CountShowRate},
        {"counWinRate", 1LL << 33, SaveData::kMaxCount, SaveData::CountWinRate},
    };
    for (const Case& c : cases) {
        PlayerPrefs::SetLong(c.key, c.stored);
        // Drops the lines of the previous row. The getter then runs twice, yet one warning is
        // expected: it is given per bad value, not per read.
        lines.clear();
        EXPECT_EQ(c.get(), c.expected) << c.key << " " << c.stored;
        EXPECT_EQ(c.get(), c.expected);
        EXPECT_EQ(
            std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("out of range") != std::string::npos; }),
            1)
            << c.key;
    }
    // The sums the game does on stored values (a level won at the top, gems collected on top of
    // a nearly full balance) stay in range instead of overflowing.
    PlayerPrefs::SetInt("Gem", INT_MAX - 10);
    // The getter holds the planted balance to kMaxCount at most before 30 is added, and the setter
    // holds the sum again, so it ends at exactly kMaxCount.
    SaveData::SetGem(SaveData::Gem() + 30);
    EXPECT_EQ(SaveData::Gem(), SaveData::kMaxCount);
    PlayerPrefs::SetInt("levelUnlocked", INT_MAX);
    SaveData::SetLevelUnlocked(SaveData::LevelUnlocked() + 1);
    EXPECT_EQ(SaveData::LevelUnlocked(), SaveData::kMaxLevel);
    // The true sum would be 29 above INT_MAX, and signed overflow is undefined in C++, so the
    // result has to stop at the limit. Sums within range stay ordinary: 5 and -7 give -2.
    EXPECT_EQ(SaveData::SaturatingAdd(INT_MAX - 1, 30), INT_MAX);
    EXPECT_EQ(SaveData::SaturatingAdd(INT_MIN + 1, -30), INT_MIN);
    EXPECT_EQ(SaveData::SaturatingAdd(5, -7), -2);
}

// A balance stored as text (by hand, or by an older tool) is read, and one that is no number
// is never silently replaced: the next write keeps it aside.
TEST_F(SaveDataTest, AGemBalanceStoredAsTextIsReadOrKeptAside) {
    PlayerPrefs::SetString("Gem", "500");
    EXPECT_EQ(SaveData::Gem(), 500);
    SaveData::SetGem(SaveData::Gem() + 20);
    EXPECT_EQ(SaveData::Gem(), 520);
    PlayerPrefs::SetString("Gem", "five hundred");
    // Text that is no number counts as 0 in sums, but the original wording must still turn up
    // under Gem.unreadable once 10 has been written.
    EXPECT_EQ(SaveData::Gem(), 0);
    SaveData::SetGem(10);
    EXPECT_EQ(PlayerPrefs::GetString("Gem.unreadable"), "five hundred");
    EXPECT_EQ(SaveData::Gem(), 10);
}

TEST_F(SaveDataTest, LaunchValuesAreNeverStoredAndRestartAtRelaunch) {
    SaveData::SetSound(false);
    SaveData::SetVibrate(false);
    // The count goes from 1 to 2, which gives 2 * 5000 = 10000 below; after the reset it is 1
    // again and gives 5000.
    SaveData::SetCountUnlockRegular(SaveData::CountUnlockRegular() + 1);  // 5000 then 10000 gems
    SaveData::SetCountGetGemAds(3);
    SaveData::levelBonus = 30;
    EXPECT_EQ(SaveData::CountUnlockRegular() * 5000, 10000);
    EXPECT_TRUE(PlayerPrefs::All().empty());
    SaveData::ResetLaunchValues();
    EXPECT_TRUE(SaveData::Sound());
    EXPECT_TRUE(SaveData::Vibrate());
    EXPECT_EQ(SaveData::CountUnlockRegular() * 5000, 5000);
    EXPECT_EQ(SaveData::CountGetGemAds(), 1);
    EXPECT_EQ(SaveData::levelBonus, 10);
}

TEST_F(SaveDataTest, SkinOwnershipIsSavedAsCompactJson) {
    SaveData::LoadPlayerData();
    EXPECT_FALSE(PlayerPrefs::HasKey("SD"));
    EXPECT_FALSE(SaveData::SetCurrentSkin(3));  // not owned
    EXPECT_FALSE(PlayerPrefs::HasKey("SD"));
    EXPECT_TRUE(SaveData::BuySkin(3));
    // Compared as exact text, so field order and the absence of spaces are part of the format.
    // Buying adds 3 to lss but leaves cs at 0: a bought skin is not put on by itself.
    EXPECT_EQ(PlayerPrefs::GetString("SD"), R"({"cs":0,"lss":[0,3],"listAdsWatch":[]})");
    EXPECT_FALSE(SaveData::BuySkin(3));
    EXPECT_TRUE(SaveData::SetCurrentSkin(3));
    EXPECT_EQ(PlayerPrefs::GetString("SD"), R"({"cs":3,"lss":[0,3],"listAdsWatch":[]})");

    // Dropping the record from memory forces the next load to parse the stored text; otherwise the
    // checks below could pass on what was still in memory.
    SaveData::UnloadRecords();  // relaunch
    SaveData::LoadPlayerData();
    EXPECT_EQ(SaveData::GetCurrentSkin(), 3);
    EXPECT_TRUE(SaveData::SkinOwned(3));
    EXPECT_FALSE(SaveData::SkinOwned(5));
}

TEST_F(SaveDataTest, DamagedSkinRecordIsKeptAsideAndRepairedWithoutGrantingSkins) {
    struct Case {
        const char* stored;
        int worn;
        std::vector<int> owned;
    };
    // Ids that are no skin and duplicates leave the owned list, and the worn id is kept only if it
    // is a number in that list, else it becomes 0. Skin 0 is added when it ends up worn but is not
    // listed, so [3] becomes {0, 3}, while a valid worn 2 leaves just {2}. Stored order is kept,
    // as [6,0] shows.
    const Case cases[] = {
        {"{not json", 0, {0}},
        {"[1,2,3]", 0, {0}},
        {R"({"cs":5,"lss":[0]})", 0, {0}},            // wears a skin it never owned
        {R"({"cs":4,"lss":[0,2,2]})", 0, {0, 2}},     // duplicate, worn one missing
        {R"({"cs":2,"lss":[2,"7",99,-1]})", 2, {2}},  // ids that are no skin at all
        {R"({"cs":"3","lss":[3]})", 0, {0, 3}},
        {R"({"lss":[6,0]})", 0, {6, 0}},
    };
    for (const Case& c : cases) {
        // Also removes the SD.unreadable copy of the previous row, so the check below sees only
        // what this row put aside.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetString("SD", c.stored);
        SaveData::LoadPlayerData();
        EXPECT_EQ(SaveData::GetCurrentSkin(), c.worn) << c.stored;
        EXPECT_EQ(SaveData::Skins()->listSkins(), c.owned) << c.stored;
        EXPECT_EQ(PlayerPrefs::GetString("SD.unreadable"), c.stored);
        EXPECT_EQ(PlayerPrefs::GetString("SD"), c.stored) << "loading writes nothing over the record";
    }
    // One error for each damaged record, added up over the rows, so the loop must not clear the
    // list.
    EXPECT_EQ(errors.size(), std::size(cases));

    // A sound record is read as it stands and nothing is kept aside.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetString("SD", R"({"cs":3,"lss":[0,3],"listAdsWatch":[]})");
    SaveData::LoadPlayerData();
    EXPECT_EQ(SaveData::GetCurrentSkin(), 3);
    EXPECT_FALSE(PlayerPrefs::HasKey("SD.unreadable"));
}

TEST_F(SaveDataTest, AStoredMissionRecordThatCannotBeReadIsNeverLost) {
    PlayerPrefs::SetString("MD", R"({"missionActions":[1,2,3]})");
    SaveData::LoadMissionData();
    // The save after a failed load is the critical step: it may replace MD, so the unreadable text
    // must be under its second key by the time it returns.
    SaveData::SaveMissionData();
    EXPECT_EQ(PlayerPrefs::GetString("MD.unreadable"), R"({"missionActions":[1,2,3]})");
}

}  // namespace
