// A full-screen ad covers the whole game: under it nothing moves, fires or counts down, and
// everything goes on where it was once the ad is closed.
#include "engine/services/AdScreen.h"
#include "fixtures/guards/GuardsFixture.h"
#include "tests/game/HomeScreenFixture.h"

using namespace nb;

namespace {

void OpenInterstitial() {
    FullScreenAdView view;
    view.network = "AppLovin";
    view.unit = "test-interstitial";
    view.kind = AdKind::Interstitial;
    view.seconds = 5;
    AdScreen::Open(view, {}, {});
}

class AdOverLevel : public nbtest::GuardsFixture {
protected:
    AdOverLevel() { closeAds = false; }
};

TEST_F(AdOverLevel, GuardsAndBulletsStandStillUntilTheAdIsClosed) {
    ASSERT_TRUE(SpawnFixture("Guards_Fire"));
    Enemy* guard = Guard("Guard");
    Player* player = ThePlayer();
    ASSERT_TRUE(guard && player);
    // The guard has seen the character and fired: bullets are on their way when the ad opens.
    Seconds(0.3f);
    ASSERT_GT(Shots(), 0);
    OpenInterstitial();
    Frames(1);
    const int shots = Shots();
    const int health = player->health;
    Transform* body = guard->agent->transform();
    const Vector3 at = body->position();
    const Quaternion facing = body->rotation();
    Seconds(8.0f);
    ASSERT_TRUE(AdScreen::Current());
    EXPECT_EQ(Shots(), shots) << "no shot under the ad";
    EXPECT_EQ(player->health, health) << "no bullet lands under the ad";
    EXPECT_TRUE(player->body()->activeInHierarchy());
    EXPECT_LT(Vector3::Distance(body->position(), at), 1e-4f);
    EXPECT_GT(Quaternion::Dot(body->rotation(), facing), 0.99999f);

    ASSERT_TRUE(AdScreen::Close());
    Seconds(1.0f);
    EXPECT_GT(Shots(), shots) << "the fight goes on once the ad has gone";
    EXPECT_LT(player->health, health);
}

class AdOverResult : public nbtest::HomeScreenFixture {
protected:
    AdOverResult() { closeAds = false; }
};

TEST_F(AdOverResult, TheContinueCountdownWaitsForTheAdAndRetryStillWorks) {
    SaveData::SetLevelUnlocked(3);
    ASSERT_TRUE(StartAtHome());
    ASSERT_TRUE(Click("HomePanel/buttonPlay"));
    Frames(1);
    LoseLevel();
    ResultPanel* result = Result();
    ASSERT_TRUE(result && result->slider);
    // The interstitial after a loss comes up over the continue offer.
    OpenInterstitial();
    Frames(1);
    const float left = result->slider->value();
    Seconds(result->timeRemainContinue + 3.0f);
    EXPECT_TRUE(Shown("ResultPanel/loseContent")) << "the continue is still on offer";
    EXPECT_FALSE(Shown("HomePanel"));
    EXPECT_FLOAT_EQ(result->slider->value(), left);

    ASSERT_TRUE(AdScreen::Close());
    Seconds(1.0f);
    EXPECT_LT(result->slider->value(), left) << "the countdown runs again";
    ASSERT_TRUE(Click("ResultPanel/loseContent/buttonRetry"));
    EXPECT_TRUE(GC()->IsStart());
    EXPECT_TRUE(GC()->Immortal());
}

}  // namespace
