/*
 * Checks the shipped skin catalogue, a weighted draw that returns an index, and the way a worn
 * skin passes its effect on. The player's record holds only skin ids, while effect, value and icon
 * come from the catalogue. The tests call LoadAll before they buy or wear a skin. An id is also
 * the position in skinDatas, which is why the tests index that list by id.
 */
#include <set>

#include "game/data/ResourcesData.h"
#include "game/data/SaveData.h"
#include "game/data/SkinHardData.h"
#include "tests/game/GameTestFixture.h"

namespace {

class SkinCatalogueTest : public GameTest {
protected:
    std::shared_ptr<SkinHardData> catalogue() { return ResourcesData::SkinCatalogue(); }
    // The first catalogue id of a kind with the given effect.
    int FirstWith(SkinType type, EffectType effect) {
        // Id 0 is skipped because a new player owns it already, and the wearing test needs skins
        // it can still buy.
        for (const SkinsData& s : catalogue()->skinDatas)
            if (s.skinType == type && s.effectType == effect && s.id != 0) return s.id;
        // The caller checks for a result above 0, so a missing kind stops the test before -1 is
        // used as an index.
        return -1;
    }
};

TEST_F(SkinCatalogueTest, ShippedCatalogueKeepsItsInvariantsAndOffersEveryKind) {
    auto c = catalogue();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Problems(), std::vector<std::string>{});
    ASSERT_GE(c->skinDatas.size(), 15u) << "the debug key unlocks ids 1 to 14";
    EXPECT_EQ(c->skinDatas[0].skinType, SkinType::Regular);
    EXPECT_EQ(c->skinDatas[0].effectType, EffectType::Standard);
    // Sets drop repeats, so their sizes count distinct values: two skins sharing an icon path
    // would leave icons smaller than the catalogue.
    std::set<SkinType> kinds;
    std::set<EffectType> effects;
    std::set<std::string> pictures, icons;
    for (size_t i = 0; i < c->skinDatas.size(); ++i) {
        kinds.insert(c->skinDatas[i].skinType);
        effects.insert(c->skinDatas[i].effectType);
        icons.insert(c->skinDatas[i].icon.path);
        pictures.insert(c->skins[i].path);
    }
    EXPECT_EQ(kinds.size(), 3u);
    EXPECT_EQ(effects.size(), 3u);
    EXPECT_EQ(icons.size(), c->skinDatas.size()) << "every skin has its own icon";
    EXPECT_EQ(pictures.size(), c->skinDatas.size()) << "every skin has its own look in play";
    EXPECT_EQ(ResourcesData::Instance()->Skin(), c) << "loaded once and kept";
}

TEST_F(SkinCatalogueTest, BrokenCatalogueInvariantsAreNamed) {
    SkinHardData d;
    EXPECT_FALSE(d.Problems().empty());
    // Two default entries give several faults at once: entry 1 then gets id 5 and a premium kind
    // without ads, and neither entry has an icon or picture.
    d.skinDatas.resize(2);
    d.skinDatas[1].id = 5;
    d.skinDatas[1].skinType = SkinType::Premium;
    auto p = d.Problems();
    auto has = [&](const std::string& text) {
        for (auto& line : p)
            if (line.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("skinDatas/1: id 5 at position 1"));
    EXPECT_TRUE(has("premium skin needs at least one ad"));
    EXPECT_TRUE(has("skinDatas/0: no icon"));
    EXPECT_TRUE(has("skins: a picture is missing"));
}

TEST_F(SkinCatalogueTest, WeightedDrawFollowsItsStrictBoundaries) {
    const std::vector<int> w{30, 50, 20};
    // The running totals are 30, 80 and 100, and r must lie strictly between two of them to pick a
    // later index: 31 and 79 give 1, 81 and 99 give 2. An r equal to a total, 30 or 80, falls back
    // to index 0.
    const std::pair<int, int> cases[] = {{0, 0},  {1, 0},  {29, 0}, {30, 0}, {31, 1},
                                         {79, 1}, {80, 0}, {81, 2}, {99, 2}};
    for (auto [r, expected] : cases) EXPECT_EQ(WeightedSkinDraw(w, r), expected) << "r = " << r;
    EXPECT_EQ(WeightedSkinDraw({5}, 0), 0);
    EXPECT_EQ(WeightedSkinDraw({5}, 3), 0);
    // Weight 0 and 1 never win unless first.
    for (int r = 0; r < 4; ++r) {
        // The totals are 3, 4 and 4. No whole number lies strictly between 3 and 4 or between 4
        // and 4, so even r = 3 goes to index 0.
        EXPECT_NE(WeightedSkinDraw({3, 1, 0}, r), 1);
        EXPECT_NE(WeightedSkinDraw({3, 1, 0}, r), 2);
    }
    // An empty pool answers -1, which a caller has to rule out before using the result as an
    // index.
    EXPECT_EQ(WeightedSkinDraw(std::vector<int>{}), -1);
    EXPECT_EQ(WeightedSkinDraw(std::vector<int>{0, 0}), 0) << "a pool without weight gives its first skin";
    // These draws pick their own random number and check only the range of the result, not how
    // often each index comes up.
    for (int i = 0; i < 200; ++i) {
        int k = WeightedSkinDraw(w);
        ASSERT_TRUE(k >= 0 && k <= 2);
    }
}

TEST_F(SkinCatalogueTest, NewPlayerStoresTheStarterRecordOnFirstSave) {
    SaveData::LoadAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("SD")) << "loading writes nothing";
    // Skin 0 is worn already, yet choosing it succeeds and still causes the first write.
    EXPECT_TRUE(SaveData::SetCurrentSkin(0));
    EXPECT_EQ(PlayerPrefs::GetString("SD"), R"({"cs":0,"lss":[0],"listAdsWatch":[]})");
}

TEST_F(SkinCatalogueTest, WearingTakesTheCatalogueEffectAndRefusalsChangeNothing) {
    SaveData::LoadAll();
    const int speed = FirstWith(SkinType::Regular, EffectType::Speed);
    const int health = FirstWith(SkinType::Regular, EffectType::Health);
    ASSERT_GT(speed, 0);
    ASSERT_GT(health, 0);
    EXPECT_FALSE(SaveData::SetCurrentSkin(speed)) << "not owned";
    EXPECT_EQ(SaveData::EffectType(), EffectType::Standard);
    EXPECT_TRUE(SaveData::BuySkin(speed));
    EXPECT_TRUE(SaveData::BuySkin(health));
    // Taken before the refused purchase, so the comparison shows that the stored text did not
    // change at all.
    const std::string stored = PlayerPrefs::GetString("SD");
    EXPECT_FALSE(SaveData::BuySkin(speed)) << "owned already";
    EXPECT_EQ(PlayerPrefs::GetString("SD"), stored);
    EXPECT_EQ(SaveData::Skins()->listSkins(), (std::vector<int>{0, speed, health}));

    EXPECT_TRUE(SaveData::SetCurrentSkin(speed));
    EXPECT_EQ(SaveData::EffectType(), EffectType::Speed);
    EXPECT_EQ(SaveData::ValueEffect(), catalogue()->skinDatas[speed].valueEffect);
    EXPECT_TRUE(SaveData::SetCurrentSkin(health));
    EXPECT_EQ(SaveData::EffectType(), EffectType::Health);
    EXPECT_EQ(SaveData::ValueEffect(), catalogue()->skinDatas[health].valueEffect);

    // The start-up load of a relaunch applies the worn skin's effect again.
    SaveData::UnloadRecords();
    // Records and launch values are dropped by separate calls; a relaunch needs both.
    SaveData::ResetLaunchValues();
    SaveData::LoadAll();
    EXPECT_EQ(SaveData::GetCurrentSkin(), health);
    EXPECT_EQ(SaveData::EffectType(), EffectType::Health);
}

TEST_F(SkinCatalogueTest, IconIsFoundByIdField) {
    auto c = catalogue();
    EXPECT_EQ(SaveData::GetIconSinById(3), c->skinDatas[3].icon.asset);
    EXPECT_NE(SaveData::GetIconSinById(3), nullptr);
    EXPECT_EQ(SaveData::GetIconSinById(-1), nullptr);
    // The size is one past the last id, so this and -1 test both edges of the valid range.
    EXPECT_EQ(SaveData::GetIconSinById(static_cast<int>(c->skinDatas.size())), nullptr);
}

}  // namespace
