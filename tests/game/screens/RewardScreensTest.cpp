// The gift box and the prize box in the running game, over a small skin catalogue of our own
// (skins 1, 2, 5 can be gifts; 3 and 4 are prize-room skins) and gift levels 4 (skin, also listed
// for gems) and 10 (gems).
#include <numeric>

#include "engine/assets/Resources.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/data/GiftData.h"
#include "game/screens/GifBoxPanel/GifBoxPanel.h"
#include "game/screens/PrizeBoxPanel/PrizeBoxPanel.h"
#include "tests/game/HomeScreenFixture.h"

using namespace nb;
using nbtest::HomeScreenFixture;

namespace {

// Follows a won level into the gift box and the prize box, checking what is shown against what is
// saved. WinFromHome ends a level, after which a listed gift level opens the gift over the result;
// CollectIntoPrizeBox goes on from the result when three keys are held. Two plain tests cover the
// lookup rules beneath, which gift a level has and which chance row a showing reads. The draws are
// random, so those checks rely on ranges, on chances of 0 and 100, or on many repeated runs.
class RewardFlow : public HomeScreenFixture {
protected:
    void SetUp() override {
        HomeScreenFixture::SetUp();
        // Pushed before any test starts the game, so that the game finds the small catalogue when
        // it loads its data.
        Resources::PushSearchPath(NB_SOURCE_DIR "/tests/fixtures/rewards");
    }
    void TearDown() override {
        HomeScreenFixture::TearDown();
        // Popped only once the game is torn down. The path list is shared, so leaving the entry
        // would feed these tables to later tests.
        Resources::PopSearchPath();
    }
    void WinFromHome(int levelIndex, int gems) {
        SaveData::SetLevelUnlocked(levelIndex);
        ASSERT_TRUE(StartAtHome());
        ASSERT_TRUE(Click("HomePanel/buttonPlay"));
        Frames(1);
        WinLevel(gems);
    }
    // Null means that no gift box was found, which the prize box test uses to show that its level
    // has no gift.
    static GifBoxPanel* Gift() {
        auto* go = UIQuery::Find("GifBoxPanel");
        return go ? go->GetComponent<GifBoxPanel>() : nullptr;
    }
    static PrizeBoxPanel* Prize() {
        auto* go = UIQuery::Find("PrizeBoxPanel");
        return go ? go->GetComponent<PrizeBoxPanel>() : nullptr;
    }
    // Opens the gift and waits for the lid to be gone (squash, shake, unsquash, lid flight).
    void OpenGift() {
        ASSERT_TRUE(Click("GifBoxPanel/buttonOpen"));
        Seconds(1.35f);
    }
    // From a won level holding three keys: collect and wait for the prize box.
    PrizeBoxPanel* CollectIntoPrizeBox() {
        // 2 s for the collect button to appear, then 1.1 s after the press for the result screen
        // to give way. A collect button that cannot be pressed gives null.
        Seconds(2.0f);
        if (!Click("ResultPanel/winContent/buttonCollect")) return nullptr;
        Seconds(1.1f);
        return Prize();
    }
    // Taps chest i; returns the gems its reward showed (0 for a skin).
    int OpenChest(int i) {
        // Slots count from 0. The caller can tell a chest that could not be pressed (-1) from one
        // holding the skin (0).
        const std::string slot = "PrizeBoxPanel/slot" + std::to_string(i);
        if (!Click(slot)) return -1;
        Frames(1);
        if (Shown(slot + "/reward/rewardBox")) return 0;
        const std::string gems = Text(slot + "/reward/numberGem");
        // Checked before converting, because atoi would quietly read a text such as "75x" as 75.
        EXPECT_EQ(gems.find_first_not_of("0123456789"), std::string::npos) << slot << ": " << gems;
        return std::atoi(gems.c_str());
    }
};

}  // namespace

TEST(GiftCatalogue, SkinBeatsGemsAndLevelsPastTheListRepeatTheLastTen) {
    GiftData gifts;
    gifts.levelGiftSkin = {5, 20, 50};
    gifts.levelGiftGems = {5, 8, 45};
    // Level 5 is in both lists and gives the skin. The highest listed level is 50, so later ones
    // fall back onto 41 to 50: 51 acts as 41 (nothing), 55 and 95 as 45 (gems), 60 and 100 as 50
    // (skin). Zero and negative levels have no gift.
    const struct {
        int level;
        GiftKind kind;
    } cases[] = {
        {5, GiftKind::Skin},  {8, GiftKind::Gems},   {9, GiftKind::None},  {1, GiftKind::None},
        {50, GiftKind::Skin}, {51, GiftKind::None},  {55, GiftKind::Gems}, {60, GiftKind::Skin},
        {95, GiftKind::Gems}, {100, GiftKind::Skin}, {0, GiftKind::None},  {-3, GiftKind::None},
    };
    for (const auto& c : cases) EXPECT_EQ(gifts.GiftFor(c.level), c.kind) << "level " << c.level;
    // Empty lists leave no last ten levels to repeat, and the answer is still no gift.
    EXPECT_EQ(GiftData{}.GiftFor(7), GiftKind::None);
}

TEST(PrizeChanceTable, ShowingsPastTheTableCycleItsLastThreeRows) {
    // The first entry belongs to showing -1, hence the n + 1 in the lookup. Showings 0 to 5 read
    // their own row, 6, 7 and 8 read rows 3, 4 and 5, and 9 starts again at 3. A negative showing
    // falls back to row 0.
    const int rows6[] = {0, 0, 1, 2, 3, 4, 5, 3, 4, 5, 3, 4};  // showings -1 to 10
    for (int n = -1; n <= 10; ++n) EXPECT_EQ(PrizeBoxPanel::OpenTime(n, 6), rows6[n + 1]) << "showing " << n;
    // A table of another length: the same rule for eight rows, and a short one cycles its rows.
    EXPECT_EQ(PrizeBoxPanel::OpenTime(10, 8), 5);
    EXPECT_EQ(PrizeBoxPanel::OpenTime(4, 3), 1);
    EXPECT_EQ(PrizeBoxPanel::OpenTime(5, 3), 2);
    EXPECT_EQ(PrizeBoxPanel::OpenTime(7, 0), 0) << "an empty table never indexes";
}

TEST_F(RewardFlow, SkinGiftIsOwnedAndWornAndNoThanksWaitsTwoSeconds) {
    WinFromHome(3, 30);
    GifBoxPanel* gift = Gift();
    ASSERT_TRUE(gift) << Joined(errors);
    EXPECT_TRUE(Shown("ResultPanel")) << "the result stays beneath";
    EXPECT_TRUE(gift->isGiftSkin) << "level 4 is listed for both; the skin wins";
    // The gift is drawn at random, so any of the three giftable skins is accepted and the checks
    // below use the one drawn.
    const int won = gift->rewardSkinId;
    EXPECT_TRUE(won == 1 || won == 2 || won == 5) << won;
    EXPECT_FALSE(Shown("GifBoxPanel/buttonNoThank"));
    Seconds(1.9f);
    EXPECT_FALSE(Shown("GifBoxPanel/buttonNoThank"));
    // 1.9 s and 2.05 s bracket the two-second wait.
    Seconds(0.15f);
    EXPECT_TRUE(Shown("GifBoxPanel/buttonNoThank"));

    const int gems = SaveData::Gem();
    OpenGift();
    EXPECT_FALSE(Shown("GifBoxPanel/buttonNoThank"));
    EXPECT_FALSE(Shown("GifBoxPanel/buttonOpen"));
    EXPECT_TRUE(SaveData::SkinOwned(won));
    EXPECT_EQ(SaveData::GetCurrentSkin(), won);
    // Looks in the stored preferences as well, so a skin granted only in memory would fail.
    EXPECT_NE(PlayerPrefs::GetString("SD").find(std::to_string(won)), std::string::npos);
    EXPECT_TRUE(Shown("GifBoxPanel/objSkin/iconLock"));
    Seconds(1.6f);
    EXPECT_FALSE(Shown("GifBoxPanel/objSkin/iconLock"));
    EXPECT_TRUE(Shown("GifBoxPanel/objSkin/spriteEquip"));
    // With the 1.6 s above this makes 4 s after the lid has gone, enough for the skin's rise and
    // the 3.5 s that follow.
    Seconds(2.4f);
    EXPECT_FALSE(Shown("GifBoxPanel")) << "the box closes 3.5 s after the skin's rise";
    EXPECT_EQ(SaveData::Gem(), gems) << "a skin gift pays no gems";
    // The result beneath is still usable after the gift and pays its own 30 gems.
    ASSERT_TRUE(Click("ResultPanel/winContent/buttonCollect"));
    EXPECT_EQ(SaveData::Gem(), gems + 30);
}

TEST_F(RewardFlow, OutOfSkinsTheSkinGiftPaysFiveHundredGemsLate) {
    SaveData::LoadAll();
    // These are all the giftable skins in the test catalogue. They are bought before the level is
    // won, so the gift finds none left to draw.
    for (int id : {1, 2, 5}) SaveData::BuySkin(id);
    WinFromHome(3, 0);
    GifBoxPanel* gift = Gift();
    ASSERT_TRUE(gift);
    EXPECT_TRUE(gift->isGiftSkin);
    // The gift still counts as a skin gift; this second flag is what turns it into gems.
    EXPECT_TRUE(gift->outOfSkin);
    const int worn = SaveData::GetCurrentSkin();
    OpenGift();
    EXPECT_TRUE(Shown("GifBoxPanel/objGemBonus"));
    EXPECT_FALSE(Shown("GifBoxPanel/capBox"));
    // The 0.4 s allows for the display's rise. The gems are due about 2.9 s after the lid has
    // gone, between the checks at 2.7 s and 3.0 s.
    Seconds(0.4f + 2.3f);
    EXPECT_EQ(SaveData::Gem(), 0) << "the gems land 2.5 s after the display rose";
    Seconds(0.3f);
    EXPECT_EQ(SaveData::Gem(), 500);
    EXPECT_FALSE(Shown("GifBoxPanel"));
    EXPECT_EQ(SaveData::GetCurrentSkin(), worn);
}

TEST_F(RewardFlow, GemsGiftLevelAndNoThanksForfeit) {
    WinFromHome(9, 5);
    GifBoxPanel* gift = Gift();
    ASSERT_TRUE(gift);
    EXPECT_FALSE(gift->isGiftSkin);
    EXPECT_EQ(gift->valueGift, 500);
    Seconds(2.1f);
    ASSERT_TRUE(Click("GifBoxPanel/buttonNoThank"));
    EXPECT_FALSE(Shown("GifBoxPanel"));
    EXPECT_TRUE(Shown("ResultPanel"));
    // Longer than the delay of an opened box, so a payment still pending after the close would
    // show up.
    Seconds(4.0f);
    EXPECT_EQ(SaveData::Gem(), 0) << "closing the box grants nothing";
    // One entry is the skin the player starts with, so nothing was added.
    EXPECT_EQ(SaveData::Skins()->listSkins().size(), 1u);
}

TEST_F(RewardFlow, ThreeKeysOpenThreeChestsThenTheExtraKeysThenTheBoxCloses) {
    SaveData::SetKey(3);
    WinFromHome(4, 20);  // level 5: no gift
    EXPECT_FALSE(Gift());
    PrizeBoxPanel* prize = CollectIntoPrizeBox();
    ASSERT_TRUE(prize) << Joined(errors);
    EXPECT_EQ(prize->timeOpenPrize, 0) << "first showing after install";
    // Taken after collect has banked the level's 20 gems, so the sums below contain only what the
    // chests pay.
    const int before = SaveData::Gem();
    EXPECT_TRUE(Shown("PrizeBoxPanel/groupKey/key2"));
    EXPECT_FALSE(Shown("PrizeBoxPanel/getKey"));

    // Row 0 of the authored table always puts the prize-room skin in the first chest opened.
    int paid = 0;
    std::vector<int> shown;
    for (int i : {0, 1, 2}) shown.push_back(OpenChest(i));
    EXPECT_EQ(shown[0], 0) << "the skin chest comes first";
    const int skin = SaveData::GetCurrentSkin();
    EXPECT_TRUE(skin == 3 || skin == 4) << skin;
    // The skin chest was returned as 0, so it leaves the sum of gems unchanged.
    paid = std::accumulate(shown.begin(), shown.end(), 0);
    EXPECT_EQ(SaveData::Gem(), before + paid);
    EXPECT_EQ(SaveData::Key(), 0);
    EXPECT_FALSE(Shown("PrizeBoxPanel/groupKey"));
    EXPECT_TRUE(Shown("PrizeBoxPanel/getKey"));
    EXPECT_FALSE(Shown("PrizeBoxPanel/noThanks"));
    // The result is ignored because the press is meant to have no effect; the checks after it show
    // that nothing opened or paid.
    UIQuery::Click("PrizeBoxPanel/slot3");
    Frames(1);
    EXPECT_FALSE(Shown("PrizeBoxPanel/slot3/reward")) << "a chest with no key left stays shut";
    EXPECT_EQ(SaveData::Gem(), before + paid);
    Seconds(1.8f);
    EXPECT_TRUE(Shown("PrizeBoxPanel/noThanks"));

    // The press opens a video; closed before it has run, it grants nothing.
    ASSERT_TRUE(Click("PrizeBoxPanel/getKey"));
    for (int i = 0; i < 60 && !AdScreen::Current(); ++i) Frames(1);  // the connection check answers
    EXPECT_TRUE(AdScreen::Close());
    Frames(1);
    EXPECT_EQ(SaveData::Key(), 0);
    prize->OnRewardKeys();  // what the ads manager runs once a video pays
    prize->OnRewardKeys();  // a second report grants nothing more
    // Two reports would make six keys if each one were honoured.
    EXPECT_EQ(SaveData::Key(), 3);
    EXPECT_FALSE(Shown("PrizeBoxPanel/getKey"));
    EXPECT_FALSE(Shown("PrizeBoxPanel/noThanks"));

    UIQuery::Click("PrizeBoxPanel/slot0");  // already open: its button is dead
    Frames(1);
    EXPECT_EQ(SaveData::Key(), 3);
    for (int i : {3, 4, 5}) {
        const int gems = OpenChest(i);
        EXPECT_GE(gems, 25);
        EXPECT_LE(gems, 200);
        paid += gems;
    }
    EXPECT_EQ(SaveData::Gem(), before + paid) << "gems paid equal the chests opened";
    EXPECT_EQ(SaveData::Key(), 0);
    EXPECT_FALSE(Shown("PrizeBoxPanel/getKey")) << "the extra keys come once per showing";
    // The box is still open after 0.7 s and gone after 0.8 s, counted from the last chest.
    Seconds(0.7f);
    EXPECT_TRUE(Shown("PrizeBoxPanel"));
    Seconds(0.1f);
    EXPECT_FALSE(Shown("PrizeBoxPanel"));
    EXPECT_TRUE(Shown("HomePanel"));
    // The default of -1 tells a stored 0, meaning the first showing, from a value that was never
    // written.
    EXPECT_EQ(PlayerPrefs::GetInt("timeOpenPrize", -1), 0);
}

TEST_F(RewardFlow, ShowingNumbersGrowAndTheChanceRowsDecideTheSkinChest) {
    SaveData::SetKey(3);
    WinFromHome(4, 0);
    PrizeBoxPanel* prize = CollectIntoPrizeBox();
    ASSERT_TRUE(prize);
    for (int i : {0, 1, 2}) OpenChest(i);
    Seconds(1.8f);
    ASSERT_TRUE(Click("PrizeBoxPanel/noThanks"));
    EXPECT_TRUE(Shown("HomePanel"));
    EXPECT_EQ(PlayerPrefs::GetInt("timeOpenPrize", -1), 0);

    // Swaps the chance table for a single row, draws 60 times and returns the place of the skin in
    // each draw that had one. The first number is the chance, in percent, that the skin is offered
    // at all; the second is the chance that it comes in the first chest.
    auto skinPlaces = [&](float last, float first) {
        prize->times = {{last, first}};
        prize->timeOpenPrize = 0;
        std::vector<int> places;
        for (int run = 0; run < 60; ++run) {
            prize->InitPrizeBox();
            prize->InitPrize();
            int boxes = 0;
            for (int i = 0; i < PrizeBoxPanel::kRewards; ++i) {
                const PrizeBoxData& r = prize->reward[i];
                if (r.TypePrize == ClassifyPrizeBox::Box) {
                    ++boxes;
                    places.push_back(i);
                    EXPECT_TRUE(r.Value == 3 || r.Value == 4);
                } else {
                    // Gem chests hold multiples of 25, from 25 to 200.
                    EXPECT_TRUE(r.Value % 25 == 0 && r.Value >= 25 && r.Value <= 200) << r.Value;
                }
            }
            EXPECT_LE(boxes, 1);
        }
        return places;
    };
    EXPECT_TRUE(skinPlaces(0, 100).empty()) << "a row with no chance never offers the skin";
    const std::vector<int> first = skinPlaces(100, 100);
    EXPECT_EQ(first.size(), 60u);
    // Sixty places, all of them 0: with both chances at 100 each draw offers the skin, and in the
    // first chest.
    EXPECT_EQ(std::count(first.begin(), first.end(), 0), 60);
    const std::vector<int> later = skinPlaces(100, 0);
    EXPECT_EQ(later.size(), 60u);
    EXPECT_EQ(std::count(later.begin(), later.end(), 1) + std::count(later.begin(), later.end(), 2), 60)
        << "the skin chest is always among the first three opened";
    // An even split would put about 30 in each place, so asking for more than 10 leaves wide room
    // for chance while still catching a draw that favours one place heavily.
    EXPECT_GT(std::count(later.begin(), later.end(), 1), 10);
    EXPECT_GT(std::count(later.begin(), later.end(), 2), 10);

    // Every prize-room skin owned: six gem chests and no skin on offer.
    SaveData::BuySkin(3);
    SaveData::BuySkin(4);
    EXPECT_TRUE(skinPlaces(100, 100).empty());
    EXPECT_FALSE(prize->iconSkin->gameObject()->activeSelf());

    // The next showing is number 1 and reads row 1.
    SaveData::SetKey(3);
    UIManagerSystem::Instance()->Show<PrizeBoxPanel>({}, UIManagerSystem::ShowType::KeepCurrent);
    // The stored number was 0 after the first showing and each new showing adds one; the repeated
    // draws above did not count as showings.
    EXPECT_EQ(prize->timeOpenPrize, 1);
    // Searching backwards from position 0 can match only at the very start, so this asks whether a
    // log line begins with the text.
    const bool logged = std::any_of(logs.begin(), logs.end(), [](const std::string& l) {
        return l.rfind("Prize box Time: 1\n", 0) == 0;
    });
    EXPECT_TRUE(logged) << "the draw's diagnostic line";
}
