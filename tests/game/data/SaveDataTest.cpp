#include <functional>

#include "tests/game/GameTestFixture.h"
#include "game/core/EventKey.h"
#include "game/data/SaveData.h"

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
    int v = 11;
    for (const Case& c : cases) {
        c.set(v);
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -999), v) << c.key;
        PlayerPrefs::SetInt(c.key, v + 100);
        EXPECT_EQ(c.get(), v + 100) << c.key << " is read from the store on every get";
        ++v;
    }
    SaveData::SetHasRateUs(true);
    EXPECT_EQ(PlayerPrefs::GetInt("HasRate"), 1);
    SaveData::SetHasRateUs(false);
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
    struct Counter {
        std::vector<int>* seen;
        void OnGem(const EventKey::GemChange& e) { seen->push_back(e.gem); }
    } counter{&seen};
    EventDispatcher::Instance()->AddListener<EventKey::GemChange>(&counter, &Counter::OnGem);
    SaveData::SetGem(250);
    SaveData::SetGem(250);  // unchanged still announces
    SaveData::SetGem(-5);   // no range check
    EXPECT_EQ(seen, (std::vector<int>{250, 250, -5}));
    EXPECT_EQ(SaveData::Gem(), -5);
}

TEST_F(SaveDataTest, LaunchValuesAreNeverStoredAndRestartAtRelaunch) {
    SaveData::SetSound(false);
    SaveData::SetVibrate(false);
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
    EXPECT_EQ(PlayerPrefs::GetString("SD"), R"({"cs":0,"lss":[0,3],"listAdsWatch":[]})");
    EXPECT_FALSE(SaveData::BuySkin(3));
    EXPECT_TRUE(SaveData::SetCurrentSkin(3));
    EXPECT_EQ(PlayerPrefs::GetString("SD"), R"({"cs":3,"lss":[0,3],"listAdsWatch":[]})");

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
    const Case cases[] = {
        {"{not json", 0, {0}},
        {"[1,2,3]", 0, {0}},
        {R"({"cs":5,"lss":[0]})", 0, {0}},              // wears a skin it never owned
        {R"({"cs":4,"lss":[0,2,2]})", 0, {0, 2}},       // duplicate, worn one missing
        {R"({"cs":2,"lss":[2,"7",99,-1]})", 2, {2}},    // ids that are no skin at all
        {R"({"cs":"3","lss":[3]})", 0, {0, 3}},
        {R"({"lss":[6,0]})", 0, {6, 0}},
    };
    for (const Case& c : cases) {
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetString("SD", c.stored);
        SaveData::LoadPlayerData();
        EXPECT_EQ(SaveData::GetCurrentSkin(), c.worn) << c.stored;
        EXPECT_EQ(SaveData::Skins()->listSkins(), c.owned) << c.stored;
        EXPECT_EQ(PlayerPrefs::GetString("SD.unreadable"), c.stored);
        EXPECT_EQ(PlayerPrefs::GetString("SD"), c.stored) << "loading writes nothing over the record";
    }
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
    SaveData::SaveMissionData();
    EXPECT_EQ(PlayerPrefs::GetString("MD.unreadable"), R"({"missionActions":[1,2,3]})");
}

}  // namespace
