/*
 * Drives the shop from the home screen by clicks on UI paths, then compares what the tabs, cards
 * and bottom bars show with the gems and skins in SaveData. The fixture opens the panel and turns
 * a skin id into its card's path, through which a test clicks the card or reads its face and
 * texts. A random unlock runs over game time: the click takes the price, the pops run, and only
 * then is the skin added, so the tests step single frames or whole seconds between checks. Saved
 * records and launch values outlive a panel and are cleared after each test.
 */
#include "engine/ui/Image.h"
#include "game/data/ResourcesData.h"
#include "game/gameplay/AudioManager.h"
#include "game/screens/ShopPanel/ShopPanel.h"
#include "tests/game/HomeScreenFixture.h"

using namespace nb;
using namespace nbtest;

namespace {

class ShopPanelTest : public HomeScreenFixture {
protected:
    // Tests raise the unlock price and the rewarded gem amount, which last for a launch. Without
    // the reset, a later test in the same process would not find the opening "0/5000" and "+250".
    void TearDown() override {
        SaveData::UnloadRecords();
        SaveData::ResetLaunchValues();
        HomeScreenFixture::TearDown();
    }
    // Returns null when the panel did not open, so callers assert the pointer before using it. The
    // click is only an EXPECT because a gtest ASSERT returns without a value and cannot stand in a
    // function that returns a pointer.
    ShopPanel* OpenShop() {
        StartAtHome();
        EXPECT_TRUE(Click("HomePanel/buttonShop"));
        Frames(1);
        auto* go = UIQuery::Find("ShopPanel");
        return go ? go->GetComponent<ShopPanel>() : nullptr;
    }
    // Keeps the catalogue's order, which the tests rely on when they pick skins by position, such
    // as the last regular one.
    static std::vector<int> Ids(SkinType type) {
        std::vector<int> out;
        for (const SkinsData& s : ResourcesData::SkinCatalogue()->skinDatas)
            if (s.skinType == type) out.push_back(s.id);
        return out;
    }
    // Uses the id as the index into the catalogue, so each id must equal its entry's position.
    // There is no bounds check; pass only ids taken from the catalogue.
    static const SkinsData& Entry(int id) {
        return ResourcesData::SkinCatalogue()->skinDatas[static_cast<size_t>(id)];
    }
    static std::string Card(const std::string& page, int id) {
        return "ShopPanel/" + page + "/content/Skin" + std::to_string(id);
    }
    // Reads the first ShopItem on the card. A missing card has already failed the test by then,
    // and the Locked returned for it is only a fallback value.
    static ShopItem::Face FaceOf(const std::string& page, int id) {
        GameObject* go = UIQuery::Find(Card(page, id));
        EXPECT_TRUE(go) << Card(page, id);
        for (ShopItem* item : go ? go->GetComponents<ShopItem>() : std::vector<ShopItem*>{})
            return item->face();
        return ShopItem::Face::Locked;
    }
    // Counts owned skins of all types, including the one the player starts with, so a fresh save
    // gives 1.
    static int OwnedCount() { return static_cast<int>(SaveData::Skins()->listSkins().size()); }
    // The text is gems held, a slash, then the price of the next random unlock.
    static std::string BarText() { return Text("ShopPanel/botRegular/btnUnlockRandom/price"); }
};

TEST_F(ShopPanelTest, TabsShowTheirPageAndBarAndCloseLeadsHome) {
    ShopPanel* shop = OpenShop();
    ASSERT_TRUE(shop) << Joined(errors);
    EXPECT_FALSE(Shown("HomePanel"));
    Seconds(0.6f);
    EXPECT_EQ(BarText(), "0/5000");
    EXPECT_EQ(Text("ShopPanel/botRegular/btnGetGemByAds/amount"), "+250");
    // The two bars have separate flags because the premium page shows neither of them.
    struct Case {
        const char* tab;
        const char* page;
        bool botRegular, botPrize;
    };
    // Regular comes last, so its click has to bring the page back from the prize room, and the
    // regular cards are looked up after the loop with their own page open.
    const Case cases[] = {{"tabPremium", "objPremium", false, false},
                          {"tabPrizeRoom", "objPrizeRoom", false, true},
                          {"tabRegular", "objRegular", true, false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Click(std::string("ShopPanel/") + c.tab));
        Frames(1);
        // Names are wrapped in std::string so that their characters are compared; two const char*
        // would compare addresses. For tabPremium only objPremium is expected to be shown.
        for (const char* page : {"objRegular", "objPremium", "objPrizeRoom"})
            EXPECT_EQ(Shown(std::string("ShopPanel/") + page), std::string(page) == c.page)
                << c.tab << " " << page;
        EXPECT_EQ(Shown("ShopPanel/botRegular"), c.botRegular) << c.tab;
        EXPECT_EQ(Shown("ShopPanel/botPrizeRoom"), c.botPrize) << c.tab;
        for (const char* tab : {"tabRegular", "tabPremium", "tabPrizeRoom"}) {
            // Checking the red channel is enough to tell the tabs apart: 1.0 for the chosen one
            // and 0.5 for the two others.
            Color tint = UIQuery::Find(std::string("ShopPanel/") + tab)->GetComponent<Image>()->color;
            EXPECT_FLOAT_EQ(tint.r, std::string(tab) == c.tab ? 1.0f : 0.5f) << c.tab << " tints " << tab;
        }
    }
    // Every skin of the catalogue is on its tab's page.
    for (int id : Ids(SkinType::Regular)) EXPECT_TRUE(UIQuery::Find(Card("objRegular", id))) << id;
    ASSERT_TRUE(Click("ShopPanel/tabPremium"));
    Frames(1);
    for (int id : Ids(SkinType::Premium)) EXPECT_TRUE(UIQuery::Find(Card("objPremium", id))) << id;

    ASSERT_TRUE(Click("ShopPanel/closeButton"));
    Frames(1);
    EXPECT_FALSE(Shown("ShopPanel"));
    EXPECT_TRUE(Shown("HomePanel"));
}

TEST_F(ShopPanelTest, TappingAnOwnedCardWearsItAndALockedOneDoesNothing) {
    StartGame();
    const std::vector<int> regular = Ids(SkinType::Regular);
    // Skin 0 is worn from the start, so the owned and the locked example are the second and third
    // regular skins. The catalogue must hold at least three.
    const int owned = regular[1], locked = regular[2];
    // Buying only adds ownership: skin 0 still reads Worn below, and the bought one reads Unlocked
    // until it is tapped.
    SaveData::BuySkin(owned);
    Seconds(0.2f);
    ASSERT_TRUE(Click("HomePanel/buttonShop"));
    Frames(1);
    EXPECT_EQ(FaceOf("objRegular", 0), ShopItem::Face::Worn);
    EXPECT_EQ(FaceOf("objRegular", owned), ShopItem::Face::Unlocked);
    EXPECT_EQ(FaceOf("objRegular", locked), ShopItem::Face::Locked);
    EXPECT_EQ(Text(Card("objRegular", owned) + "/description"), EffectTypeName(Entry(owned).effectType));

    AudioManager* audio = AudioManager::Instance();
    // Comparing the whole stored string catches a write of other saved values too, not just a
    // changed worn skin.
    const std::string stored = PlayerPrefs::GetString("SD");
    ASSERT_TRUE(Click(Card("objRegular", locked)));
    Frames(1);
    EXPECT_EQ(PlayerPrefs::GetString("SD"), stored);
    EXPECT_EQ(audio->Played("skinSwitchSound"), 0);

    ASSERT_TRUE(Click(Card("objRegular", owned)));
    Frames(1);
    EXPECT_EQ(SaveData::GetCurrentSkin(), owned);
    EXPECT_EQ(SaveData::EffectType(), Entry(owned).effectType);
    EXPECT_EQ(audio->Played("skinSwitchSound"), 1);
    EXPECT_EQ(FaceOf("objRegular", owned), ShopItem::Face::Worn);
    EXPECT_EQ(FaceOf("objRegular", 0), ShopItem::Face::Unlocked);
    ASSERT_TRUE(Click(Card("objRegular", owned)));  // the worn one wears again
    Frames(1);
    EXPECT_EQ(audio->Played("skinSwitchSound"), 2);

    // Back home, the hero wears the new skin.
    ASSERT_TRUE(Click("ShopPanel/closeButton"));
    Frames(1);
    // The sprites are compared by address, so the hero must show the very sprite object that
    // SaveData returns for the skin.
    auto* hero = UIQuery::Find("HomePanel/hero/character")->GetComponent<Image>();
    EXPECT_EQ(hero->sprite.get(), SaveData::GetIconSinById(owned).get());
}

TEST_F(ShopPanelTest, RandomUnlockTakesThePriceAddsOneRegularSkinAndRaisesThePrice) {
    ShopPanel* shop = OpenShop();
    ASSERT_TRUE(shop);
    // One gem short of the 5000 price. The refusal must leave isRandomDone true, or the button
    // would stay blocked for the next attempt.
    SaveData::SetGem(4999);
    ASSERT_TRUE(Click("ShopPanel/botRegular/btnUnlockRandom"));
    Frames(1);
    EXPECT_EQ(SaveData::Gem(), 4999) << "not enough gems";
    EXPECT_TRUE(shop->isRandomDone);

    SaveData::SetGem(7000);
    ASSERT_TRUE(Click("ShopPanel/botRegular/btnUnlockRandom"));
    Frames(1);
    // The price leaves at the click, 7000 - 5000 = 2000, while the skin arrives only after the
    // pops.
    EXPECT_EQ(SaveData::Gem(), 2000);
    EXPECT_FALSE(shop->isRandomDone);
    ASSERT_TRUE(Click("ShopPanel/botRegular/btnUnlockRandom"));  // while the pops run
    Frames(1);
    EXPECT_EQ(SaveData::Gem(), 2000);
    EXPECT_EQ(OwnedCount(), 1) << "the skin is bought when the pops end";
    Seconds(1.0f);
    ASSERT_EQ(OwnedCount(), 2);
    // Index 0 holds the starting skin, so the newly won one is at index 1.
    const int won = SaveData::Skins()->listSkins()[1];
    EXPECT_EQ(Entry(won).skinType, SkinType::Regular);
    EXPECT_EQ(SaveData::GetCurrentSkin(), won);
    // This counter drives the price: at 2 the next unlock costs 10000, as the bar shows below.
    EXPECT_EQ(SaveData::CountUnlockRegular(), 2);
    Seconds(0.9f);  // the refresh after 0.3 s, then the count
    EXPECT_TRUE(shop->isRandomDone);
    EXPECT_EQ(BarText(), "2000/10000");
    EXPECT_EQ(FaceOf("objRegular", won), ShopItem::Face::Worn);
    // The pops change the card's scale, so a card left at another size would mean that its pop was
    // cut off.
    for (int id : Ids(SkinType::Regular))
        EXPECT_EQ(UIQuery::Find(Card("objRegular", id))->transform()->localScale().x, 1.0f)
            << "pops end at rest";

    // Exactly the raised price: having just enough must be accepted, and it leaves 0.
    SaveData::SetGem(10000);
    ASSERT_TRUE(Click("ShopPanel/botRegular/btnUnlockRandom"));
    Seconds(2.0f);
    EXPECT_EQ(SaveData::Gem(), 0);
    EXPECT_EQ(OwnedCount(), 3);
    // The raised price belongs to the launch, not to the save, so it falls back to 5000 although
    // three skins were owned.
    SaveData::ResetLaunchValues();  // a relaunch
    EXPECT_EQ(ShopPanel::Price(), 5000);
}

TEST_F(ShopPanelTest, LastRegularSkinPopsOnceAndAnEmptyPoolTakesNothing) {
    StartGame();
    const std::vector<int> regular = Ids(SkinType::Regular);
    // Buys all regular skins but the last, so the random draw has one possible result. Writing i +
    // 1 < size avoids the unsigned wrap that size() - 1 would give for an empty list.
    for (size_t i = 0; i + 1 < regular.size(); ++i) SaveData::BuySkin(regular[i]);
    Seconds(0.2f);
    ASSERT_TRUE(Click("HomePanel/buttonShop"));
    Frames(1);
    SaveData::SetGem(20000);
    ASSERT_TRUE(Click("ShopPanel/botRegular/btnUnlockRandom"));
    Seconds(0.25f);  // one pop of 0.2 s
    EXPECT_EQ(SaveData::GetCurrentSkin(), regular.back());
    // The price is still the first one, 20000 - 5000, despite the many owned skins: it rises with
    // random unlocks, not with ownership.
    EXPECT_EQ(SaveData::Gem(), 15000);
    // Lets the first unlock finish, so that the next click is not ignored merely because one is
    // still running.
    Seconds(1.0f);
    // The 15000 gems left would cover the raised price of 10000, so only the empty pool can
    // explain why nothing is taken.
    ASSERT_TRUE(Click("ShopPanel/botRegular/btnUnlockRandom"));
    Seconds(1.5f);
    EXPECT_EQ(SaveData::Gem(), 15000) << "nothing left to unlock";
    EXPECT_EQ(SaveData::CountUnlockRegular(), 2);
}

TEST_F(ShopPanelTest, LeavingDuringAnUnlockStillDeliversTheSkinAndChargesOnce) {
    ShopPanel* shop = OpenShop();
    ASSERT_TRUE(shop);
    // Enough to pay the opening price twice, so a second charge of 5000 would show as 0 gems
    // instead of 5000.
    SaveData::SetGem(10000);
    ASSERT_TRUE(Click("ShopPanel/botRegular/btnUnlockRandom"));
    Seconds(0.3f);
    ASSERT_TRUE(Click("ShopPanel/closeButton"));
    Frames(1);
    ASSERT_TRUE(Click("HomePanel/buttonShop"));  // straight back in, pops still running
    Frames(1);
    ASSERT_TRUE(Click("ShopPanel/botRegular/btnUnlockRandom"));
    Seconds(2.0f);
    EXPECT_EQ(SaveData::Gem(), 5000) << "one unlock, one price";
    EXPECT_EQ(OwnedCount(), 2);
    // The pointer comes from the first opening, so this relies on the panel object surviving its
    // close and being shown again.
    EXPECT_TRUE(shop->isRandomDone);
    EXPECT_EQ(BarText(), "5000/10000");
}

TEST_F(ShopPanelTest, PremiumSkinIsOwnedOnItsLastRequiredRewardAndNotBefore) {
    ShopPanel* shop = OpenShop();
    ASSERT_TRUE(shop);
    const int id = Ids(SkinType::Premium)[0];
    const int needed = Entry(id).conditionAds;
    // With a single required reward the loop would have no step at which the skin must still be
    // locked.
    ASSERT_GE(needed, 2);
    ASSERT_TRUE(Click("ShopPanel/tabPremium"));
    Frames(1);
    const std::string card = Card("objPremium", id);
    auto* item = UIQuery::Find(card)->GetComponent<ItemPremium>();
    EXPECT_EQ(Text(card + "/objLock/buttonWatch/count"), "0/" + std::to_string(needed));
    for (int watched = 1; watched <= needed; ++watched) {
        ASSERT_TRUE(Click(card + "/objLock/buttonWatch"));  // writes the skin under "Skin"; no ad plays here
        Frames(1);
        EXPECT_EQ(PlayerPrefs::GetInt("Skin"), id);
        // The click alone must not count: progress stays one behind until the reward is reported
        // on the next line.
        EXPECT_EQ(SaveData::GetPremiumSkinAds(id), watched - 1) << "no reward without a watched ad";
        item->ItemPremiumGET();  // the ad network reports the reward
        EXPECT_EQ(PlayerPrefs::GetInt("Premium" + std::to_string(id)), watched);
        // With three rewards needed, ownership is expected to be false after the first and second
        // and true after the third.
        EXPECT_EQ(SaveData::SkinOwned(id), watched == needed) << watched;
        // After the last reward the lock and the counter inside it are hidden, so the text is read
        // only before that.
        if (watched < needed) {
            EXPECT_EQ(Text(card + "/objLock/buttonWatch/count"),
                      std::to_string(watched) + "/" + std::to_string(needed));
        }
    }
    EXPECT_EQ(SaveData::GetCurrentSkin(), id);
    EXPECT_EQ(item->face(), ShopItem::Face::Worn);
    EXPECT_FALSE(Shown(card + "/objLock"));
    EXPECT_TRUE(Shown(card + "/objUnlock"));
}

TEST_F(ShopPanelTest, RewardedGemsGrowByAQuarterThousandEachTimeWithinALaunch) {
    ShopPanel* shop = OpenShop();
    ASSERT_TRUE(shop);
    int expected = 0;
    // The label is read before each grant, so it must announce the coming amount. The gems held
    // then run 250, 750, 1500.
    for (int grant : {250, 500, 750}) {
        EXPECT_EQ(Text("ShopPanel/botRegular/btnGetGemByAds/amount"), "+" + std::to_string(grant));
        shop->AddGems();
        expected += grant;
        EXPECT_EQ(SaveData::Gem(), expected);
    }
    Seconds(0.6f);
    EXPECT_EQ(BarText(), std::to_string(expected) + "/5000");
    SaveData::ResetLaunchValues();
    // Opening the tab again refreshes the label, so the amount is read after the reset rather than
    // from the old text.
    shop->OnTabRegular();
    EXPECT_EQ(Text("ShopPanel/botRegular/btnGetGemByAds/amount"), "+250");
}

}  // namespace

// The bottom banner is up in the shop: what the player taps and reads at the bottom (the random
// unlock with its price, the video button, the prize-room line) stands above it, and the last
// row of cards above them, on the phone shapes the game is played on.
TEST_F(ShopPanelTest, TheBottomBarsStandAboveTheBannerAndBelowTheCards) {
    ASSERT_TRUE(StartAtHome());
    Seconds(7.0f, 0.1f);  // the networks start and a banner takes the bottom of the screen
    ASSERT_TRUE(Click("HomePanel/buttonShop"));
    Frames(2);
    // Gives an element's world rectangle. A missing path fails the test and yields an empty
    // rectangle, so the comparisons after it still run.
    auto rectOf = [](const std::string& path) {
        GameObject* go = UIQuery::Find(path);
        EXPECT_TRUE(go) << path;
        return go ? go->GetComponent<RectTransform>()->GetWorldRect() : Rect{};
    };
    // Three of the sizes share the 9:16 shape at different pixel counts; 1080x2340 is the tall
    // one, with a width of about 0.46 of its height.
    for (Vector2 size : {Vector2{1080, 1920}, Vector2{540, 960}, Vector2{1080, 2340}, Vector2{720, 1280}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(size.x)) + "x" +
                     std::to_string(static_cast<int>(size.y)));
        Screen::width = static_cast<int>(size.x);
        Screen::height = static_cast<int>(size.y);
        ASSERT_TRUE(Click("ShopPanel/tabRegular"));
        Frames(2);
        auto banners = AdScreen::Banners();
        ASSERT_EQ(banners.size(), 1u);
        const Rect banner = AdScreen::BannerRect(banners[0], Screen::width, Screen::height);
        // Y grows upwards from the bottom edge, so a lower side below 1 pixel means that the
        // banner touches the bottom.
        ASSERT_LT(banner.yMin(), 1.0f) << "a bottom banner";
        // Starts above all real positions, so the first card replaces it and the loop ends with
        // the lowest card edge.
        float lowestCard = 1e9f;
        for (int id : Ids(SkinType::Regular))
            lowestCard = std::min(lowestCard, rectOf(Card("objRegular", id)).yMin());
        for (const char* b :
             {"ShopPanel/botRegular/btnUnlockRandom", "ShopPanel/botRegular/btnGetGemByAds"}) {
            SCOPED_TRACE(b);
            const Rect r = rectOf(b);
            // Together the two checks fix the order from the bottom up: banner, button, cards.
            // Touching edges are allowed.
            EXPECT_GE(r.yMin(), banner.yMax());
            EXPECT_LE(r.yMax(), lowestCard);
        }
        ASSERT_TRUE(Click("ShopPanel/tabPrizeRoom"));
        Frames(2);
        EXPECT_GE(rectOf("ShopPanel/botPrizeRoom").yMin(), banner.yMax());
    }
}
