// Renders the splash, the privacy-policy page, the no-connection popup, the rating popup and
// the notice mid-slide at the desktop window's size into build/shots/ for a person to look at,
// and checks the pixels that show each one is really on screen.
#include "engine/device/DeviceSettings.h"
#include "engine/ui/CanvasGroup.h"
#include "game/screens/NotifyPopup/NotifyPopup.h"
#include "tests/game/ScreenshotFixture.h"

using namespace nb;

namespace {
// Drives the real splash, rating popup and notice in a 540 by 960 window, shoots each state and
// samples single pixels of the shot. A test brings up a screen, lets game time pass with Seconds,
// takes the frame through ShootAndRead, then hands At a point worked out from a control's centre.
// The colour checks are loose bands, so small changes of shade pass while a missing control should
// fail. Device settings are saved in SetUp and put back in TearDown, because the splash test
// switches the network off.
class PopupScreenshots : public nbtest::ScreenshotFixture {
protected:
    void SetUp() override {
        ScreenshotFixture::SetUp();
        saved_ = DeviceSettings::Current();
        OpenWindow(540, 960);
    }
    void TearDown() override {
        DeviceSettings::Set(saved_);
        Time::timeScale = 1;
        ScreenshotFixture::TearDown();
    }
    // Writes the shot and keeps the frame's pixels for the checks.
    std::vector<uint8_t> ShootAndRead(const std::string& name) { return Shoot(name).rgba; }
    // The colour at a screen point (origin top left).
    static Color At(const std::vector<uint8_t>& px, Vector2 p) {
        int w = Screen::width, h = Screen::height;
        int x = std::clamp(static_cast<int>(p.x), 0, w - 1), y = std::clamp(static_cast<int>(p.y), 0, h - 1);
        // The buffer's rows run bottom up, so y is flipped: on a 960-high screen, y 0 reads row
        // 959. The clamp above makes a point off the screen read the nearest edge pixel instead of
        // indexing outside the buffer.
        const uint8_t* q = &px[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
        return {q[0] / 255.0f, q[1] / 255.0f, q[2] / 255.0f, 1};
    }
    // A path that finds nothing fails the test but still returns a default point, so the remaining
    // checks run without touching a null object.
    static Vector2 CenterOf(const std::string& path) {
        GameObject* go = UIQuery::Find(path);
        EXPECT_TRUE(go) << path;
        return go ? UIQuery::ScreenCenter(go) : Vector2{};
    }
    // The limit on blue is what keeps white, which passes on red and green, from counting as
    // yellow.
    static bool Yellow(Color c) { return c.r > 0.8f && c.g > 0.6f && c.b < 0.45f; }

private:
    DeviceSettings saved_;
};
}  // namespace

TEST_F(PopupScreenshots, SplashPolicyPageAndNoConnectionPopup) {
    ASSERT_TRUE(World::Get().LoadSceneNow("Splash"));
    Seconds(0.5f);
    auto policy = ShootAndRead("splash_policy");
    Color accept = At(policy, CenterOf("PolicyPanel/frame/acceptButton") + Vector2{-100, 20});
    EXPECT_TRUE(accept.g > 0.6f && accept.r < 0.5f) << "the green accept button";

    ASSERT_TRUE(Click("PolicyPanel/frame/acceptButton"));
    World::Reset();  // a relaunch with the policy accepted
    ASSERT_TRUE(World::Get().LoadSceneNow("Splash"));
    Seconds(0.5f);
    auto splash = ShootAndRead("splash");
    Color disc = At(splash, CenterOf("Splash/logo") + Vector2{80, 60});
    EXPECT_GT(disc.b, disc.r + 0.1f) << "the emblem's night disc";
    GameObject* bar = UIQuery::Find("Splash/progress");
    ASSERT_TRUE(bar);
    auto* rt = bar->GetComponent<RectTransform>();
    Rect r = rt->rect();
    // The bar's ends are taken at mid height and mapped from its own rectangle to the screen, so
    // the samples below follow the bar wherever the layout puts it.
    Vector2 left = rt->LocalToScreen().Apply({r.x, r.center().y});
    Vector2 right = rt->LocalToScreen().Apply({r.x + r.width, r.center().y});
    auto along = [&](float t) { return left + (right - left) * t; };
    EXPECT_TRUE(Yellow(At(splash, along(0.2f)))) << "half way: the left of the bar is filled";
    EXPECT_FALSE(Yellow(At(splash, along(0.8f)))) << "and the right is not yet";

    // Only the reachability changes in this copy, and it changes while the splash is still
    // loading; the wait that follows gives the popup time to appear.
    DeviceSettings s = DeviceSettings::Current();
    s.sandboxReachability = NetworkReachability::NotReachable;
    DeviceSettings::Set(s);
    Seconds(2.8f);
    auto offline = ShootAndRead("no_internet");
    Color retry = At(offline, CenterOf("Popup/frame/retryButton") + Vector2{60, 20});
    EXPECT_TRUE(retry.g > 0.6f && retry.r < 0.5f) << "the green retry button";
    EXPECT_TRUE(errors.empty()) << Joined(errors);
}

TEST_F(PopupScreenshots, RatingPopupAndTheNoticeSlidingIn) {
    ASSERT_TRUE(StartAtHome());
    UIManagerSystem::Instance()->ShowRatePopup();
    Seconds(0.3f);
    auto rate = ShootAndRead("rate_popup");
    Color later = At(rate, CenterOf("mainRate/laterButton") + Vector2{-80, 15});
    EXPECT_TRUE(later.b > 0.6f && later.r < 0.5f) << "the blue later button";
    ASSERT_TRUE(Click("mainRate/stars/5"));
    auto rated = ShootAndRead("rate_popup_five_stars");
    EXPECT_TRUE(Yellow(At(rated, CenterOf("mainRate/stars/3")))) << "a filled star";
    // The answered prompt takes three quarters of a second to close; without this wait it would
    // still be up when the notice is shot.
    Seconds(1.0f);

    UIManagerSystem::Instance()->ShowNotify();
    Seconds(0.15f);
    auto* notify = UIQuery::Find("NotifyPopup")->GetComponent<NotifyPopup>();
    ASSERT_TRUE(notify && notify->isShowing);
    float y = notify->group->transform()->localPosition().y;
    // The slide runs from -200 to 0, so this band lies 50 units either side of its midpoint.
    EXPECT_TRUE(y < -50 && y > -150) << "half way up: " << y;
    auto sliding = ShootAndRead("notify_sliding");
    // With a 540-wide screen and the group centred at 270, this x is -80, which At clamps to the
    // leftmost column.
    Color box = At(sliding, CenterOf("NotifyPopup/group") + Vector2{-350, 0});
    EXPECT_LT(box.r + box.g + box.b, 1.2f) << "the notice's dark box over the home screen";
    EXPECT_TRUE(errors.empty()) << Joined(errors);
}
