// The mission rows of the home screen: what each shows, the pulse, claiming and the video row.
#include "engine/assets/Resources.h"
#include "engine/device/Clock.h"
#include "engine/ui/Image.h"
#include "game/ads/AdsManager.h"
#include "game/missions/ItemMissionUI.h"
#include "game/missions/MissionController.h"
#include "tests/game/HomeScreenFixture.h"

using namespace nb;

namespace {

// Keeps the reward of the last rewarded request, so a test decides when the ad ends.
class HeldRewardAds : public AdsManager {
    NB_COMPONENT(HeldRewardAds)
public:
    // Neither shows an ad nor pays: the callback is only stored, and the test calls it when the ad
    // should end. Each request overwrites the one before, so a test that needs an earlier callback
    // has to copy it before the next tap.
    void ShowRewarded(std::function<void()> onReward, const std::vector<std::string>& placements) override {
        reward = std::move(onReward);
        lastPlacements = placements;
    }
    // Empty until the first request; calling it then throws std::bad_function_call.
    std::function<void()> reward;
    std::vector<std::string> lastPlacements;
};

class MissionRows : public nbtest::HomeScreenFixture {
protected:
    void SetUp() override {
        HomeScreenFixture::SetUp();
        Resources::PushSearchPath(NB_SOURCE_DIR "/tests/fixtures/missions");
        // Pinned before a test starts the game, so the login check-in sees the same day on every
        // run. The clock is shared by the whole process, so TearDown releases it.
        Clock::SetDate(LocalDate{2027, 2, 10});
    }
    void TearDown() override {
        Clock::SetDate(std::nullopt);
        Resources::PopSearchPath();
        HomeScreenFixture::TearDown();
    }
    ItemMissionUI* Row(int i) { return Home()->itemMissionUIs[i].get(); }
    // Returns its own shared pointer, so a test can still read a mission after a claim has put
    // another one in the slot.
    std::shared_ptr<MissionAction> Slot(int i) { return SaveData::MissionSoftData()->MissionActions()[i]; }
    static const Sprite* ButtonSprite(ItemMissionUI* row) {
        return row->buttonClaim->GetComponent<Image>()->sprite.get();
    }
    // Scale of the row's button a moment from now (the pulse runs 0.4 s each way).
    float ButtonScaleSoon(ItemMissionUI* row) {
        // Half of one 0.4 s leg, so a pulse that has just begun is sampled on its way up and not
        // back at rest.
        Seconds(0.2f);
        return row->buttonClaim->transform()->localScale().x;
    }
    void Finish(int slot) {
        auto m = Slot(slot);
        // Leaves one step to go and lets CheckProgress take it, so the finished flag is set by the
        // mission itself: target 10 gives 9, then 10.
        m->countProgress = m->Target() - 1;
        m->CheckProgress();
        ASSERT_TRUE(m->isFinish);
    }
};

TEST_F(MissionRows, RowsShowTheirSlotsAndOnlyTheVideoRowPulsesAtFirst) {
    ASSERT_TRUE(StartAtHome());
    for (int i = 0; i < 3; ++i) {
        ItemMissionUI* row = Row(i);
        ASSERT_TRUE(row && row->gameObject()->activeInHierarchy()) << i;
        EXPECT_EQ(row->mission, Slot(i)) << i;
        EXPECT_EQ(row->des->text, ItemMissionUI::Description(*Slot(i))) << i;
        EXPECT_EQ(row->gemPrize->text, std::to_string(Slot(i)->Prize())) << i;
    }
    ItemMissionUI* video = Row(1);
    EXPECT_EQ(video->des->text, "Watch a video for free gems");
    EXPECT_EQ(video->progress->text, "");
    EXPECT_TRUE(video->iconAds->activeSelf());
    EXPECT_FALSE(video->iconTarget->activeSelf());
    // The video row shows the claim picture although its mission is unfinished, because its button
    // starts the ad; the other two rows stay locked.
    EXPECT_EQ(ButtonSprite(video), video->spriteClaim.get());
    EXPECT_GT(ButtonScaleSoon(video), 1.03f);
    for (int i : {0, 2}) {
        EXPECT_EQ(ButtonSprite(Row(i)), Row(i)->spriteLock.get()) << i;
        // Read after the 0.2 s spent on the video row, so a pulse on these rows would already
        // show.
        EXPECT_FLOAT_EQ(Row(i)->buttonClaim->transform()->localScale().x, 1.0f) << i;
        EXPECT_TRUE(Row(i)->iconTarget->activeSelf());
    }
    EXPECT_TRUE(errors.empty()) << Joined(errors);
}

TEST_F(MissionRows, TextsFollowTheKindAndTheCurrentTier) {
    CollectXGems gems;
    gems.targetsAndPrizes = {{10, 1}, {50, 2}};
    // Selects the second tier, {50, 2}, so both texts must use 50 and not the first tier's 10.
    gems.countTimeGet = 1;
    gems.countProgress = 12;
    LoginXConsecutiveDays login;
    login.targetsAndPrizes = {{3, 1}};
    CompleteLevelNODamage clean;
    clean.targetsAndPrizes = {{1, 1}};
    EliminateXTargets kills;
    kills.targetsAndPrizes = {{25, 1}};
    CompleteXLevels levels;
    levels.targetsAndPrizes = {{5, 1}};
    levels.countProgress = 2;
    struct Case {
        // A reference keeps the concrete kind, on which the texts depend; the missions above
        // outlive the table.
        const MissionAction& m;
        const char* des;
        const char* progress;
    } cases[] = {{gems, "Collect 50 gems", "12/50"},
                 {login, "Login 3 consecutive days", "0/3"},
                 {clean, "Complete a level with no damage taken", ""},
                 {kills, "Eliminate 25 targets", "0/25"},
                 {levels, "Complete 5 levels", "2/5"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ItemMissionUI::Description(c.m), c.des);
        EXPECT_EQ(ItemMissionUI::ProgressText(c.m), c.progress) << c.des;
    }
}

TEST_F(MissionRows, ClaimPaysTheShownPrizeOnceAndTheRowMovesOn) {
    ASSERT_TRUE(StartAtHome());
    SaveData::SetGem(1000);
    Finish(0);
    // Finish changes only the record, so the rows have to be filled again before the button shows
    // the claim state.
    Home()->InitQuest();
    ItemMissionUI* row = Row(0);
    const auto claimed = Slot(0);
    // Read before the click, since the row shows the next mission's prize afterwards.
    const int shown = std::stoi(row->gemPrize->text);
    EXPECT_EQ(shown, claimed->Prize());
    EXPECT_EQ(ButtonSprite(row), row->spriteClaim.get());
    EXPECT_GT(ButtonScaleSoon(row), 1.03f) << "a claimable mission pulses";

    ASSERT_TRUE(Click("HomePanel/itemMission0/button"));
    EXPECT_EQ(SaveData::Gem(), 1000 + shown);
    // The kind's key holds the tier to hand out next: 1 when there is a second tier, or 0 when the
    // only tier wraps round.
    EXPECT_EQ(PlayerPrefs::GetInt(MissionTypeName(claimed->missionType)),
              claimed->LimitTimeGet() > 1 ? 1 : 0);
    EXPECT_FALSE(Slot(0)->isFinish);
    EXPECT_NE(Slot(0)->missionType, Slot(2)->missionType);
    EXPECT_EQ(row->mission, Slot(0));
    EXPECT_EQ(ButtonSprite(row), row->spriteLock.get());
    bool flying = false;
    for (auto& coin : Home()->effectCoin) flying = flying || coin->gameObject()->activeSelf();
    EXPECT_TRUE(flying) << "gems fly from the row to the counter";
    EXPECT_FLOAT_EQ(ButtonScaleSoon(row), 1.0f);

    // The click's result is not checked, as only the gem count matters; the wait leaves time for a
    // late payment to show.
    Click("HomePanel/itemMission0/button");
    Seconds(1.6f);
    EXPECT_EQ(SaveData::Gem(), 1000 + shown) << "a second tap pays nothing";
    // Each mission is stored as JSON text inside a JSON string, so its quotes carry a backslash in
    // the saved value.
    EXPECT_EQ(PlayerPrefs::GetString("CM").find("\\\"isFinish_\\\":true"), std::string::npos)
        << "the claim is stored at once";
}

TEST_F(MissionRows, TheVideoRowCountsEachTapAndItsRewardClaimsOnlyItsOwnMission) {
    StartGame();
    // Swap the scene's ads manager for one whose ads end when the test says.
    DestroyImmediate(FindObjectOfType<AdsManager>()->gameObject());
    auto* ads = GameObject::Create("Ads")->AddComponent<HeldRewardAds>();
    Seconds(0.2f);
    ItemMissionUI* row = Row(1);
    auto video = Slot(1);
    ASSERT_EQ(video->missionType, MissionType::WatchVideo);
    SaveData::SetGem(0);

    ASSERT_TRUE(Click("HomePanel/itemMission1/button"));
    EXPECT_EQ(ads->lastPlacements, std::vector<std::string>{"Reward"});
    EXPECT_EQ(video->countProgress, 1) << "the tap counts before the ad's outcome";
    EXPECT_EQ(SaveData::Gem(), 0);
    // Copied now, because the second tap replaces the stored callback.
    auto firstReward = ads->reward;

    ASSERT_TRUE(Click("HomePanel/itemMission1/button"));
    EXPECT_TRUE(video->isFinish);  // target 2
    EXPECT_EQ(ButtonSprite(row), row->spriteClaim.get());
    ads->reward();  // the second ad ends: its reward claims
    // The balance started at 0, so 50 is exactly one prize. Both taps asked for a reward, but only
    // one may pay.
    EXPECT_EQ(SaveData::Gem(), 50);
    ASSERT_EQ(Slot(1)->missionType, MissionType::LoginConsecutive);
    EXPECT_EQ(row->des->text, "Login 3 consecutive days");
    EXPECT_EQ(row->progress->text, "1/3") << "handed out as of yesterday, so today checks in";
    EXPECT_FALSE(row->iconAds->activeSelf());

    // The callback has to compare its own mission with the one now in the slot; otherwise it would
    // claim the login mission at 1 of 3.
    firstReward();  // a late answer for the first ad finds its mission gone from the slot
    EXPECT_EQ(SaveData::Gem(), 50);
    EXPECT_EQ(Slot(1)->missionType, MissionType::LoginConsecutive);
}

}  // namespace
