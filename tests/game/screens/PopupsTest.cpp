// The rating prompt and the sliding notice over the running game.
#include "engine/device/UrlLauncher.h"
#include "engine/ui/CanvasGroup.h"
#include "game/screens/NotifyPopup/NotifyPopup.h"
#include "game/screens/RateUsPopup/RateUsPopup.h"
#include "tests/game/HomeScreenFixture.h"

using namespace nb;
using nbtest::HomeScreenFixture;

namespace {
// Shows the rating prompt and the sliding notice over the home screen and checks what the player
// sees, what is saved and which links are opened. Each test starts at home with an empty list of
// opened links, triggers a popup through UIManagerSystem, then alternates clicks with measured
// stretches of game time. Delays are pinned from both sides: one check just before the moment and
// one just after.
class Popups : public HomeScreenFixture {
protected:
    void SetUp() override {
        HomeScreenFixture::SetUp();
        // The list is shared by the whole process, so links opened by an earlier test would
        // otherwise be counted here.
        UrlLauncher::ClearOpenedURLs();
        ASSERT_TRUE(StartAtHome());
    }
    // Returns null when the popup or its component cannot be found, so callers assert on the
    // result before using it.
    RateUsPopup* ShowRate() {
        UIManagerSystem::Instance()->ShowRatePopup();
        auto* go = UIQuery::Find("RateUsPopup");
        return go ? go->GetComponent<RateUsPopup>() : nullptr;
    }
    // A star counts as lit when its fill child is visible; the stars are named 1 to 5, hence the i
    // + 1.
    static int StarsShown() {
        int n = 0;
        for (int i = 0; i < 5; ++i) n += Shown("stars/" + std::to_string(i + 1) + "/fill") ? 1 : 0;
        return n;
    }
};
}  // namespace

TEST_F(Popups, FiveStarsOpenTheStorePageAfterThreeQuartersOfASecondAndGoHome) {
    RateUsPopup* rate = ShowRate();
    ASSERT_TRUE(rate) << Joined(errors);
    EXPECT_FALSE(Shown("HomePanel")) << "every screen hides for the prompt";
    EXPECT_EQ(StarsShown(), 0);
    ASSERT_TRUE(Click("mainRate/stars/5"));
    EXPECT_EQ(StarsShown(), 5);
    EXPECT_TRUE(SaveData::HasRateUs());
    Seconds(0.7f);
    EXPECT_TRUE(UrlLauncher::openedURLs().empty());
    EXPECT_TRUE(Shown("RateUsPopup"));
    // Nothing has opened at 0.7 s and everything is done by 0.8 s, which brackets the 0.75 s
    // delay.
    Seconds(0.1f);
    EXPECT_FALSE(Shown("RateUsPopup"));
    EXPECT_TRUE(Shown("HomePanel"));
    ASSERT_EQ(UrlLauncher::openedURLs().size(), 1u);
    // The link is read after the popup has gone from view, so this relies on it being hidden and
    // not destroyed.
    EXPECT_EQ(UrlLauncher::openedURLs()[0], rate->link);
}

TEST_F(Popups, FewerStarsShowTheLowRatingPageAfterHalfASecondAndNeverTheStore) {
    ASSERT_TRUE(ShowRate());
    ASSERT_TRUE(Click("mainRate/stars/4"));
    EXPECT_EQ(StarsShown(), 4);
    Click("mainRate/stars/5");  // the answer is given; a second press changes nothing
    EXPECT_EQ(StarsShown(), 4);
    Seconds(0.45f);
    EXPECT_TRUE(Shown("RateUsPopup/frame/mainRate"));
    EXPECT_FALSE(Shown("RateUsPopup/frame/popupLowRate"));
    // The page has not changed at 0.45 s and has by 0.55 s, which brackets the half second.
    Seconds(0.1f);
    EXPECT_FALSE(Shown("RateUsPopup/frame/mainRate"));
    EXPECT_TRUE(Shown("RateUsPopup/frame/popupLowRate"));
    // This goes well past the 0.75 s after which five stars would have opened the store.
    Seconds(1.0f);
    EXPECT_TRUE(UrlLauncher::openedURLs().empty());
    ASSERT_TRUE(Click("RateUsPopup/frame/closeButton"));
    EXPECT_FALSE(Shown("RateUsPopup"));
    EXPECT_TRUE(Shown("HomePanel"));
    EXPECT_TRUE(SaveData::HasRateUs());
}

TEST_F(Popups, EveryShowingCountsLaterForgetsTheAnswerAndBadNamesAreRefused) {
    RateUsPopup* rate = ShowRate();
    ASSERT_TRUE(rate);
    // The rating is taken from the control's name. This one contains a digit without being a
    // number, so picking out the 4 would wrongly light four stars.
    GameObject* bogus = GameObject::Create("x4");
    rate->ButtonStarClicked(bogus);
    EXPECT_EQ(StarsShown(), 0) << "a control not named with a number rates nothing";
    // The flag is set by hand so that finding it false afterwards proves the later button cleared
    // it.
    SaveData::SetHasRateUs(true);
    ASSERT_TRUE(Click("mainRate/laterButton"));
    EXPECT_FALSE(SaveData::HasRateUs());
    EXPECT_TRUE(Shown("HomePanel"));
    EXPECT_FALSE(Shown("RateUsPopup"));
    ASSERT_TRUE(ShowRate());
    EXPECT_EQ(SaveData::CountShowRate(), 2) << "two showings, two counts";
    EXPECT_TRUE(Shown("RateUsPopup/frame/mainRate")) << "each showing starts on the star page";
}

TEST_F(Popups, TheNoticeSlidesInAndOutAndIgnoresASecondShowWhileSliding) {
    UIManagerSystem::Instance()->ShowNotify();
    auto* go = UIQuery::Find("NotifyPopup");
    ASSERT_TRUE(go) << Joined(errors);
    auto* notify = go->GetComponent<NotifyPopup>();
    auto* group = notify->group.get();
    EXPECT_TRUE(notify->isShowing);
    // No frame has run since the show, so these are the slide's starting values.
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FLOAT_EQ(group->transform()->localPosition().y, -200.0f);
    const std::string text = notify->notifyContent->text;
    EXPECT_TRUE(text == "THE ADS IS NOT READY YET" || text == "NO INTERNET CONNECTION!") << text;
    Seconds(0.15f);
    const float midAlpha = group->alpha;
    const float midY = group->transform()->localPosition().y;
    // Both limits ask for at least a fifth of the way: alpha 0.2 of 1, and 40 of the 200 units of
    // travel.
    EXPECT_GT(midAlpha, 0.2f);
    EXPECT_GT(midY, -160.0f);
    UIManagerSystem::Instance()->ShowNotify();  // while sliding: nothing restarts
    Frames(1);
    // A restart would drop alpha to 0 and y to -200, both below the values noted before the second
    // call.
    EXPECT_GE(group->alpha, midAlpha);
    EXPECT_GE(group->transform()->localPosition().y, midY);
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(group->transform()->localPosition().y, 0.0f) << "resting in the middle";
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    Seconds(0.6f);
    EXPECT_FALSE(notify->isShowing);
    EXPECT_FALSE(Shown("NotifyPopup"));
    UIManagerSystem::Instance()->ShowNotify();
    EXPECT_TRUE(notify->isShowing) << "once done, the next notice slides again";
    // No time passes between the show and the hide, so the flag has to be cleared by the hiding
    // itself and not by the slide reaching its end.
    UIManagerSystem::Instance()->HideAll();
    EXPECT_FALSE(notify->isShowing) << "a notice hidden mid-slide does not block the next";
}
