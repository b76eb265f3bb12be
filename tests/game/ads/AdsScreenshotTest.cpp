// Draws the stand-in ads as a player sees them through offscreen GL: the banner under a level
// in play, the rewarded video's placeholder with its countdown, and the toast after closing it
// early. Writes test-output/shots/ads_*.png (build folder) for a person to look at and checks the pixels that
// matter.
#include <filesystem>

#include "engine/device/Toast.h"
#include "engine/render/Window.h"
#include "engine/services/AdScreen.h"
#include "engine/ui/ToastOverlay.h"
#include "tests/game/HomeScreenFixture.h"

using namespace nb;

namespace {
class AdsScreenshots : public nbtest::HomeScreenFixture {
protected:
    AdsScreenshots() { closeAds = false; }  // the ads are what these pictures show
    void SetUp() override {
        HomeScreenFixture::SetUp();
        UISystem::Uninstall();
        Renderer::Shutdown();
        if (!Window::isOpen()) {
            WindowDesc desc;
            desc.width = 540;
            desc.height = 960;
            desc.hidden = true;
            desc.vsync = false;
            std::string err;
            if (!Window::Open(desc, &err)) FAIL() << "no GL window: " << err;
        }
        std::string err;
        if (!Renderer::Init(false, &err)) FAIL() << "no GL renderer: " << err;
        Window::RefreshSize();
        Screen::width = Window::drawableWidth();
        Screen::height = Window::drawableHeight();
        UISystem::Install();
        dir_ = std::string(NB_TEST_OUTPUT_DIR) + "/shots/";
        std::filesystem::create_directories(dir_);
        Toast::Clear();
    }
    // Draws a frame, keeps its pixels and writes them as a PNG.
    std::vector<uint8_t> Shoot(const std::string& name) {
        Frames(1);
        auto px = Window::ReadPixels();
        Window::SavePNG(dir_ + name + ".png");
        return px;
    }
    Color At(const std::vector<uint8_t>& px, Vector2 p) const {
        int w = Screen::width, h = Screen::height;
        int x = std::clamp(static_cast<int>(p.x), 0, w - 1), y = std::clamp(static_cast<int>(p.y), 0, h - 1);
        const uint8_t* q = &px[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
        return {q[0] / 255.0f, q[1] / 255.0f, q[2] / 255.0f, 1};
    }
    std::string dir_;
};
}  // namespace

TEST_F(AdsScreenshots, BannerInPlayRewardedCountdownAndToast) {
    SaveData::SetLevelUnlocked(3);
    SaveData::SetGem(100);
    ASSERT_TRUE(StartAtHome());
    Seconds(7.0f, 0.1f);  // the networks start; MAX's first banner is handed the bottom of the screen
    ASSERT_TRUE(Click("HomePanel/buttonPlay"));
    Seconds(0.5f);
    auto banners = AdScreen::Banners();
    ASSERT_EQ(banners.size(), 1u);
    Rect bannerRect = AdScreen::BannerRect(banners[0], Screen::width, Screen::height);
    auto play = Shoot("ads_banner_in_play");
    Color banner = At(play, bannerRect.center() + Vector2{bannerRect.width * 0.45f, 0});
    EXPECT_GT(banner.r, 0.85f) << "the banner's light ground at the bottom of the screen";

    WinLevel(30);
    Seconds(0.2f);
    ASSERT_TRUE(AdScreen::Current()) << "the level's end brings an interstitial";
    EXPECT_EQ(AdScreen::Current()->kind, AdKind::Interstitial);
    PressAdClose();
    Seconds(2.0f);
    ASSERT_TRUE(Click("ResultPanel/winContent/buttonCollectX2"));
    Seconds(1.2f);
    ASSERT_TRUE(AdScreen::Current());
    auto ad = Shoot("ads_rewarded_countdown");
    Rect close = AdScreen::CloseButtonRect(Screen::width, Screen::height);
    EXPECT_GT(At(ad, {close.x + 3, close.y + 3}).g, 0.8f) << "the close button";
    EXPECT_LT(At(ad, {Screen::width * 0.05f, Screen::height * 0.5f}).g, 0.2f) << "the ad covers the game";

    // Close early: nothing is paid and a toast says so.
    PressAdClose();
    Seconds(0.5f);
    ASSERT_TRUE(Toast::Current());
    EXPECT_EQ(Toast::Current()->text, "Video closed early: no reward");
    auto toast = Shoot("ads_toast");
    auto layout = ToastOverlay::Current();
    ASSERT_TRUE(layout);
    const Rect box = layout->box;
    EXPECT_LT(At(toast, {box.x + layout->padding * 0.5f, box.center().y}).r, 0.3f) << "the toast's dark box";
    // The buttons the player needs now stay uncovered.
    for (const char* button :
         {"ResultPanel/winContent/buttonCollect", "ResultPanel/winContent/buttonCollectX2"}) {
        SCOPED_TRACE(button);
        auto* go = UIQuery::Find(button);
        ASSERT_TRUE(go);
        Rect r = go->GetComponent<RectTransform>()->GetWorldRect();
        EXPECT_TRUE(box.yMax() <= r.y || r.yMax() <= box.y || box.xMax() <= r.x || r.xMax() <= box.x)
            << "toast " << box.x << "," << box.y << " " << box.width << "x" << box.height << " over " << r.x
            << "," << r.y << " " << r.width << "x" << r.height;
    }
    EXPECT_TRUE(errors.empty()) << Joined(errors);
}
