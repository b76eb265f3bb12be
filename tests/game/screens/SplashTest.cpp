// The start of the program as a player meets it: the splash and its hand-over to the main
// scene, the privacy-policy page of a first start, and the no-connection popup.
#include <algorithm>
#include <set>

#include "engine/app/AppLifecycle.h"
#include "engine/audio/AudioListener.h"
#include "engine/device/DeviceSettings.h"
#include "engine/device/UrlLauncher.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneEvents.h"
#include "engine/services/AdScreen.h"
#include "game/ads/AdNetworkAdmob.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsRemoteSettings.h"
#include "game/core/IngameConsole.h"
#include "game/screens/NoInternetPopup/NoInternetPopup.h"
#include "game/screens/SplashHandler/SplashHandler.h"
#include "tests/game/GameFixture.h"

using namespace nb;
using nbtest::GameFixture;

namespace {
class Splash : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        savedDevice_ = DeviceSettings::Current();
        UrlLauncher::ClearOpenedURLs();
    }
    void TearDown() override {
        DeviceSettings::Set(savedDevice_);
        Time::timeScale = 1;
        AudioListener::pause = false;
        AppLifecycle::Reset();
        GameFixture::TearDown();
    }
    void Boot() { ASSERT_TRUE(World::Get().LoadSceneNow("Splash")) << Joined(errors); }
    // A relaunch: everything goes, the store stays.
    void Relaunch() {
        World::Reset();
        AdsRemoteSettings::Unload();
        logs.clear();
        Boot();
    }
    static void SetOnline(bool online) {
        DeviceSettings s = DeviceSettings::Current();
        s.sandboxReachability =
            online ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
        DeviceSettings::Set(s);
    }
    static bool Shown(const std::string& path) { return UIQuery::Find(path) != nullptr; }
    static const std::string& Scene() { return World::Get().sceneName(); }
    int AdMobStarts() const {
        return static_cast<int>(std::count_if(logs.begin(), logs.end(), [](const std::string& l) {
            return l.rfind("AdMob request configuration", 0) == 0;
        }));
    }
    static NoInternetPopup* NoInternet() { return FindObjectOfType<NoInternetPopup>(); }

private:
    DeviceSettings savedDevice_;
};
}  // namespace

TEST_F(Splash, ShowsTheLogoForOneSecondWithRisingProgressThenHandsOverToTheMainScene) {
    PlayerPrefs::SetInt("PrivacyPolicy", 1);
    Boot();
    auto* splash = FindObjectOfType<SplashHandler>();
    ASSERT_TRUE(splash);
    Seconds(0.5f);
    Debug::Log("a line of the splash second");
    EXPECT_EQ(Scene(), "Splash");
    EXPECT_TRUE(Shown("Splash/logo"));
    EXPECT_FALSE(Shown("PolicyPanel")) << "an accepted policy is not asked again";
    EXPECT_NEAR(splash->progress(), 0.5f, 0.05f);
    Seconds(0.45f);
    EXPECT_EQ(Scene(), "Splash");
    Seconds(0.1f);
    EXPECT_EQ(Scene(), "GameScene");
    EXPECT_FALSE(Shown("Splash/logo"));
    // The splash's ads object carries over; the main scene's copy removed itself unseen.
    EXPECT_EQ(FindObjectsOfType<AdsManager>().size(), 1u);
    // So does the console, with what was logged before the hand-over.
    ASSERT_EQ(FindObjectsOfType<IngameConsole>().size(), 1u);
    auto lines = IngameConsole::Instance()->Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const IngameConsole::Log& l) {
        return l.message == "a line of the splash second";
    }));
    Seconds(0.3f);
    EXPECT_TRUE(Shown("HomePanel")) << Joined(errors);
    EXPECT_TRUE(errors.empty()) << Joined(errors);
}

TEST_F(Splash, TheMainScenesFilesAreReadDuringTheSplash) {
    std::vector<std::string> assets =
        SplashHandler::AssetsOf("GameScene", {"Prefabs/UI/Panels/HomePanel/HomePanel"});
    auto has = [&](const std::string& a) {
        return std::find(assets.begin(), assets.end(), a) != assets.end();
    };
    EXPECT_EQ(assets.front(), "scenes/GameScene");
    EXPECT_TRUE(has("Prefabs/Managers/AudioManager")) << "a template the scene names";
    EXPECT_TRUE(has("audio/music")) << "a sound a named template names";
    EXPECT_TRUE(has("Prefabs/UI/Panels/HomePanel/HomePanel"));
    EXPECT_TRUE(has("art/ui/icon_gem")) << "a sprite of an extra template";
    EXPECT_FALSE(has("Prefabs/UI/Panels/")) << "a template folder is not a file";
    EXPECT_EQ(std::set<std::string>(assets.begin(), assets.end()).size(), assets.size()) << "each read once";
}

TEST_F(Splash, AFirstStartAsksForThePolicyAndHoldsTheGameUntilItIsAccepted) {
    Boot();
    Frames(1);
    EXPECT_TRUE(Shown("PolicyPanel"));
    Seconds(3.0f);
    EXPECT_EQ(Scene(), "Splash") << "the page waits for an answer";
    EXPECT_EQ(AdMobStarts(), 1) << "the ads manager starts the networks on its own";

    ASSERT_TRUE(Click("PolicyPanel/frame/websiteButton"));
    ASSERT_EQ(UrlLauncher::openedURLs().size(), 1u);
    EXPECT_EQ(UrlLauncher::openedURLs()[0], AdsManager::Instance()->PrivacyPolicy);

    ASSERT_TRUE(Click("PolicyPanel/frame/acceptButton"));
    EXPECT_EQ(PlayerPrefs::GetInt("PrivacyPolicy", 0), 1);
    EXPECT_FALSE(Shown("PolicyPanel"));
    Frames(2);
    EXPECT_EQ(Scene(), "GameScene");
    Seconds(5.0f);
    EXPECT_EQ(AdMobStarts(), 1) << "the acceptance does not start the networks a second time";

    // Stored and flushed: the next start goes straight to the game.
    PlayerPrefs::Close();
    PlayerPrefs::Open(dataDir_.string());
    Relaunch();
    Frames(1);
    EXPECT_FALSE(Shown("PolicyPanel"));
    Seconds(1.05f);
    EXPECT_EQ(Scene(), "GameScene");
    Seconds(2.0f);
    EXPECT_EQ(AdMobStarts(), 1) << "the stored acceptance and the ads manager start them once between them";
}

TEST_F(Splash, NoConnectionPopupWaitsOutTheFirstThreeSecondsThenFreezesTheGameUntilRetryFindsOne) {
    PlayerPrefs::SetInt("PrivacyPolicy", 1);
    Boot();
    Seconds(2.5f);
    ASSERT_TRUE(AdsManager::Instance()->Admob->isInitialized);
    AdsManager::Instance()->ShowMREC();
    ASSERT_TRUE(AdsManager::Instance()->Admob->MrecStatus);
    // Offline inside the grace, which the hand-over to the main scene at 1 s also fell in.
    SetOnline(false);
    Seconds(0.4f);
    EXPECT_EQ(Scene(), "GameScene");
    ASSERT_TRUE(NoInternet());
    EXPECT_FALSE(NoInternet()->showing());
    EXPECT_EQ(Time::timeScale, 1.0f);

    Seconds(0.2f);
    ASSERT_TRUE(NoInternet()->showing()) << "the check put off by the grace runs when it ends";
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(AudioListener::pause);
    EXPECT_FALSE(AdsManager::Instance()->Admob->MrecStatus);
    EXPECT_FALSE(UIQuery::Click("HomePanel/buttonPlay")) << "the popup covers the game";

    ASSERT_TRUE(Click("Popup/frame/retryButton"));
    EXPECT_TRUE(NoInternet()->showing()) << "still offline";
    // Home and back: the game comes back still frozen and silent behind the popup.
    AppLifecycle::Handle(AppEvent::DidEnterBackground);
    Frames(2);
    AppLifecycle::Handle(AppEvent::DidEnterForeground);
    Frames(2);
    EXPECT_TRUE(NoInternet()->showing());
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(AudioListener::pause);
    EXPECT_FALSE(AdScreen::Current()) << "no app-open ad over the popup";
    // Another scene change while it is up must not forget which banners were showing.
    SceneEvents::NotifyActiveSceneChanged("GameScene", "GameScene");

    SetOnline(true);
    ASSERT_TRUE(Click("Popup/frame/retryButton"));
    EXPECT_FALSE(NoInternet()->showing());
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(AudioListener::pause);
    EXPECT_TRUE(AdsManager::Instance()->Admob->MrecStatus) << "the banners that were up come back";
}

// An app-open ad is on screen when the connection goes and the popup comes up over it: each hid
// the banners, and they come back only when the last of the two is gone, as they were before the
// first.
TEST_F(Splash, BannersHiddenByAnAdAndThePopupComeBackWhenBothAreGone) {
    PlayerPrefs::SetInt("PrivacyPolicy", 1);
    Boot();
    Seconds(4.0f);  // past the grace, in the main scene
    AdsManager* ads = AdsManager::Instance();
    ASSERT_TRUE(ads->Admob->isInitialized);
    ads->ShowMREC();
    ASSERT_TRUE(ads->Admob->MrecStatus);

    closeAds = false;  // the ad stays up until this test closes it
    ads->Admob->ShowAppOpen();
    Frames(2);
    ASSERT_TRUE(AdScreen::Current());
    ASSERT_EQ(AdScreen::Current()->kind, AdKind::AppOpen);
    EXPECT_FALSE(ads->Admob->MrecStatus);
    SetOnline(false);
    SceneEvents::NotifyActiveSceneChanged("GameScene", "GameScene");
    ASSERT_TRUE(NoInternet()->showing());

    // The ad closes first: the popup still covers the game, so nothing comes back yet.
    Rect close = AdScreen::CloseButtonRect(Screen::width, Screen::height);
    Input::BeginFrame();
    Input::SetPointer(true, close.center());
    World::Get().Frame(1.0f / 60.0f);
    Input::BeginFrame();
    Input::SetPointer(false, close.center());
    Seconds(0.2f);
    ASSERT_FALSE(AdScreen::Current());
    EXPECT_FALSE(ads->Admob->MrecStatus) << "the popup is still up";

    SetOnline(true);
    ASSERT_TRUE(Click("Popup/frame/retryButton"));
    EXPECT_FALSE(NoInternet()->showing());
    EXPECT_TRUE(ads->Admob->MrecStatus) << "the MREC that was up before the ad comes back";
}

TEST_F(Splash, NoConnectionPopupStaysAwayOnlineOrWhenTheRemoteSettingTurnsItOff) {
    struct Case {
        bool online, settingOn;
    };
    for (Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(std::string(c.online ? "online" : "offline") +
                     (c.settingOn ? ", popup on" : ", popup off"));
        World::Reset();
        AdsRemoteSettings::Unload();
        PlayerPrefs::SetInt("PrivacyPolicy", 1);
        AdsRemoteSettings::Instance().ShowInternetPopup = c.settingOn;
        SetOnline(c.online);
        Boot();
        Seconds(4.0f);
        ASSERT_TRUE(NoInternet());
        EXPECT_FALSE(NoInternet()->showing());
        EXPECT_EQ(Time::timeScale, 1.0f);
    }
}
