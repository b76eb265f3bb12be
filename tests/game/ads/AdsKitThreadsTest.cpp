// The ads kit over the stand-in SDKs, whose callbacks come from their own threads: pacing,
// the rewarded contract, the app-open guard, remote settings, the connection check, the
// dispatcher and analytics, and the doubled level reward as a player gets it.
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioListener.h"
#include "engine/device/DeviceSettings.h"
#include "engine/device/Toast.h"
#include "engine/services/AdScreen.h"
#include "engine/services/AdSdk.h"
#include "engine/services/Analytics.h"
#include "engine/services/ServiceSettings.h"
#include "game/ads/AdConstants.h"
#include "game/ads/AdNetworkAdmob.h"
#include "game/ads/AdNetworkAppLovin.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsRemoteSettings.h"
#include "game/ads/AnalyticsManager.h"
#include "game/ads/FetchAdsRemoteSettings.h"
#include "game/ads/FirebaseManager.h"
#include "game/ads/InternetSpeedTest.h"
#include "game/ads/ThreadDispatcher.h"
#include "tests/game/HomeScreenFixture.h"

using namespace nb;

namespace {

class AdsKit : public nbtest::HomeScreenFixture {
protected:
    AdsKit() { closeAds = false; }  // these tests look at the ads and close them themselves
    void SetUp() override {
        HomeScreenFixture::SetUp();
        DeviceSettings::Set(DeviceSettings{});  // sandbox Wi-Fi, 40 ms pings
        Toast::Clear();
    }
    void TearDown() override {
        DeviceSettings::Set(DeviceSettings{});
        HomeScreenFixture::TearDown();
    }

    // An ads object alone, started and given time for every network to initialise and load.
    AdsManager* StartAds() {
        GameObject* go = GameObject::Create("AdsManager");
        auto* ads = go->AddComponent<AdsManager>();
        ads->MaxBanner = "max-banner";
        ads->MaxInterstitial = "max-inter";
        ads->MaxRewarded = "max-rewarded";
        Seconds(7.0f);
        return ads;
    }
    void SetFormat(const std::string& network, AdKind kind, AdFormatSettings f) {
        ServiceSettings s = ServiceSettings::Current();
        s.networks[network].formats[kind] = f;
        ServiceSettings::Set(s);
    }
    void SetReachability(NetworkReachability r, int pingMs = 40) {
        DeviceSettings d;
        d.sandboxReachability = r;
        d.sandboxPingMs = pingMs;
        DeviceSettings::Set(d);
    }
    int Logged(const std::string& part) const {
        int n = 0;
        for (auto& l : logs)
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }
    static int Shows() { return AdSdk::AdMob().showsStarted() + AdSdk::AppLovin().showsStarted(); }
};

TEST_F(AdsKit, RewardRunsOnlyWhenEarnedAndTheLatestRequestWins) {
    AdsManager* ads = StartAds();
    ASSERT_TRUE(ads->HasRewarded());
    int first = 0, second = 0;
    ads->ShowRewarded([&] { ++first; }, {"first"});
    ads->ShowRewarded([&] { ++second; }, {"second"});  // replaces the first, and its check
    Seconds(0.15f);                                    // the connection check answers
    auto ad = AdScreen::Current();
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->kind, AdKind::Rewarded);
    EXPECT_EQ(ad->network, "AppLovin") << "a 40 ms ping tries MAX first";
    EXPECT_EQ(Shows(), 1);
    Seconds(3.0f);
    EXPECT_EQ(first + second, 0) << "no reward before the video has run its length";
    ads->Admob->ShowAppOpen();  // the player comes back to the app mid-video
    Frames(2);
    ASSERT_TRUE(AdScreen::Current());
    EXPECT_EQ(AdScreen::Current()->kind, AdKind::Rewarded) << "nothing covers a running video";
    Seconds(2.5f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    PressAdClose();
    EXPECT_FALSE(AdScreen::Current());
    EXPECT_EQ(second, 1) << "paid once";
    EXPECT_EQ(AnalyticsManager::PlacementName, std::vector<std::string>{"second"});

    // Closed early: nothing is paid, and the player is told.
    Seconds(6.0f);  // spacing, and the next video loads
    ads->ShowRewarded([&] { ++second; }, {"second"});
    Seconds(0.15f);  // the connection check answers
    ASSERT_TRUE(AdScreen::Current());
    Seconds(1.0f);
    PressAdClose();
    Seconds(6.0f);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(Logged("Video closed early: no reward"), 1);
}

TEST_F(AdsKit, FailuresTheToastsSayAndNoCallback) {
    SetFormat("admob", AdKind::Rewarded, {0.0, 100, false, 0.01, 5});
    SetFormat("applovin", AdKind::Rewarded, {0.0, 100, false, 0.01, 5});
    AdsManager* ads = StartAds();
    int paid = 0;
    ads->ShowRewarded([&] { ++paid; }, {"Rewarded2x"});
    Seconds(0.15f);  // the connection check answers
    EXPECT_EQ(Logged("Toast (long): Sorry, No Video Available!"), 1);

    SetReachability(NetworkReachability::NotReachable);
    ads->OnRewardCompleted = nullptr;
    ads->ShowRewarded([&] { ++paid; }, {"Rewarded2x"});
    Seconds(0.15f);  // the connection check answers
    EXPECT_EQ(Logged("Toast (long): Sorry, No Internet Connection!"), 1);
    EXPECT_FALSE(ads->OnRewardCompleted) << "the callback is not even stored";

    // A connection too slow for any ad: no answer, no toast of the ads manager, no callback.
    SetReachability(NetworkReachability::ReachableViaLocalAreaNetwork, 601);
    ads->ShowRewarded([&] { ++paid; }, {"Rewarded2x"});
    Seconds(1.0f);
    EXPECT_FALSE(AdScreen::Current());
    EXPECT_EQ(paid, 0);
    // No reply within 1.5 s.
    SetReachability(NetworkReachability::ReachableViaLocalAreaNetwork, 5000);
    ads->ShowRewarded([&] { ++paid; }, {"Rewarded2x"});
    Seconds(2.0f);
    EXPECT_EQ(Logged("Toast (long): Poor Internet Connections!"), 1);
    EXPECT_EQ(paid, 0);
}

TEST_F(AdsKit, TwoInterstitialRequestsInOneFrameShowOneAndBothCount) {
    AdsManager* ads = StartAds();
    ASSERT_TRUE(ads->HasInterstitial());
    ads->ShowInterstitial({});
    ads->ShowInterstitial({});
    EXPECT_EQ(ads->InterstitialCount, 2);
    Seconds(0.15f);  // the connection check answers
    EXPECT_EQ(Shows(), 1);
    PressAdClose();
    Seconds(1.0f);
    ads->ShowInterstitial({});  // inside the 5 s spacing
    Seconds(0.15f);             // the connection check answers
    EXPECT_EQ(Shows(), 1);
    EXPECT_FALSE(AdScreen::Current());
    Seconds(5.0f);
    ads->ShowInterstitial({});
    Seconds(0.15f);  // the connection check answers
    EXPECT_EQ(Shows(), 2);
}

TEST_F(AdsKit, ShownAdsAreLetGoSoALongSessionHoldsNoMoreThanTheLoadedOnes) {
    AdsManager* ads = StartAds();
    const int held = AdSdk::AdMob().adsHeld() + AdSdk::AppLovin().adsHeld();
    for (int round = 0; round < 4; ++round) {
        ads->ShowInterstitial({});
        Seconds(0.15f);  // the connection check answers
        ASSERT_TRUE(AdScreen::Current()) << "round " << round;
        PressAdClose();
        Seconds(6.0f);  // the spacing, and the next ad loads
        ads->ShowRewarded([] {}, {"round"});
        Seconds(0.15f);
        ASSERT_TRUE(AdScreen::Current()) << "round " << round;
        Seconds(6.0f);  // watched to the end
        PressAdClose();
        Seconds(6.0f);
    }
    EXPECT_EQ(Shows(), 8);
    EXPECT_LE(AdSdk::AdMob().adsHeld() + AdSdk::AppLovin().adsHeld(), held)
        << "each spent ad is destroyed when the next one replaces it";
}

TEST_F(AdsKit, TheEventRecordKeepsTheNewestEventsOnly) {
    AnalyticsLog::Clear();
    const int n = static_cast<int>(AnalyticsLog::kKeptEvents) + 100;
    for (int i = 0; i < n; ++i) AnalyticsLog::Record({"app", "event", "e" + std::to_string(i), {}});
    auto events = AnalyticsLog::Events();
    ASSERT_EQ(events.size(), AnalyticsLog::kKeptEvents);
    EXPECT_EQ(events.front().name, "e100");
    EXPECT_EQ(events.back().name, "e" + std::to_string(n - 1));
}

TEST_F(AdsKit, EveryFourthOpportunityLeavesTheAppOpenTimerAlone) {
    AdsManager* ads = StartAds();
    ASSERT_TRUE(ads->HasInterstitial());
    PlayerPrefs::SetInt("RemoveAds", 1);  // counted, then nothing is shown
    std::vector<bool> pushed;
    for (int i = 0; i < 5; ++i) {
        ads->AppOpenTimer = 0;
        ads->ShowInterstitial({});
        pushed.push_back(ads->AppOpenTimer > 0);
    }
    EXPECT_EQ(pushed, (std::vector<bool>{true, true, true, false, true}));
    EXPECT_EQ(Shows(), 0);
    // Coming back to the app within the guard shows nothing; after it, the loaded app-open ad.
    ads->OnApplicationPause(false);
    Frames(2);
    EXPECT_FALSE(AdScreen::Current());
    PlayerPrefs::SetInt("RemoveAds", 0);
    Seconds(5.5f);
    ads->OnApplicationPause(false);
    Seconds(0.15f);  // the connection check answers
    ASSERT_TRUE(AdScreen::Current());
    EXPECT_EQ(AdScreen::Current()->kind, AdKind::AppOpen);
}

TEST_F(AdsKit, RemoteSettingsIgnoreEmptyObjectsAndChangeOnlyWhatTheyName) {
    auto deliver = [&](const std::string& value) {
        std::ofstream(dataDir_ / "remote.json") << nlohmann::json{{"AdsSettings", value}}.dump();
        ServiceSettings s = ServiceSettings::Current();
        s.remoteConfigFile = "remote.json";
        ServiceSettings::Set(s);
    };
    AdsRemoteSettings::Initialize();
    const std::string stored = PlayerPrefs::GetString(AdsRemoteSettings::prefsKey);
    EXPECT_EQ(nlohmann::json::parse(stored).size(), 12u);
    EXPECT_EQ(stored.rfind("{\"GA_ReportILRD\":true", 0), 0u);

    GameObject* go = GameObject::Create("fetch");
    auto* fetch = go->AddComponent<FetchAdsRemoteSettings>();
    deliver("{}");
    fetch->Initialize();
    Seconds(0.5f);
    EXPECT_EQ(PlayerPrefs::GetString(AdsRemoteSettings::prefsKey), stored);

    fetch->ParseData("{\"NextInterstitialDelay\":9}");
    AdsRemoteSettings& s = AdsRemoteSettings::Instance();
    EXPECT_EQ(s.NextInterstitialDelay, 9);
    EXPECT_EQ(s.AdmobPings, 600);
    EXPECT_EQ(s.MaxBannerRetryTime, 30);

    // A stored text that cannot be read is reported and replaced by the asset's values.
    PlayerPrefs::SetString(AdsRemoteSettings::prefsKey, "{\"AdmobPings\":");
    s.Load();
    EXPECT_EQ(s.AdmobPings, 600);
    EXPECT_EQ(nlohmann::json::parse(PlayerPrefs::GetString(AdsRemoteSettings::prefsKey)).size(), 12u);
    auto errors = AnalyticsLog::Events("game", "error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].name.rfind("RemoteConfig Parse : ", 0), 0u);
    EXPECT_EQ(errors[0].params["severity"], "Critical");
}

TEST_F(AdsKit, MemoryDecidesWhetherMediationStarts) {
    struct Case {
        int mb;
        float gb;
        bool allowedWithout2GB, allowedWith2GB;
    } cases[] = {{2048, 2.0f, false, true}, {2100, 2.1f, true, true},  {3000, 3.0f, true, true},
                 {1024, 1.0f, false, true}, {1000, 1.0f, false, true}, {900, 0.9f, false, false}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(AdsManager::RamFromMB(c.mb), c.gb) << c.mb;
        EXPECT_EQ(AdsManager::MediationAllowed(c.gb, false), c.allowedWithout2GB) << c.mb;
        EXPECT_EQ(AdsManager::MediationAllowed(c.gb, true), c.allowedWith2GB) << c.mb;
    }
}

TEST_F(AdsKit, PingThresholdsAndANewCheckCancelsThePendingOne) {
    struct Case {
        int ms;
        int answer;  // 1 good, 0 not good, -1 none
    } cases[] = {{249, 1}, {250, 0}, {600, 0}, {601, -1}, {0, 0}, {1, 1}};
    for (const Case& c : cases) {
        SetReachability(NetworkReachability::ReachableViaLocalAreaNetwork, c.ms <= 0 ? -1 : c.ms);
        GameObject* go = GameObject::Create("speed");
        auto* check = go->AddComponent<InternetSpeedTest>();
        std::vector<bool> answers;
        check->CheckPings([&](bool good) { answers.push_back(good); });
        Seconds(1.0f);
        if (c.answer < 0)
            EXPECT_TRUE(answers.empty()) << c.ms;
        else
            EXPECT_EQ(answers, std::vector<bool>{c.answer == 1}) << c.ms;
        Destroy(go);
        Frames(1);
    }
    SetReachability(NetworkReachability::ReachableViaLocalAreaNetwork, 40);
    auto* check = GameObject::Create("speed")->AddComponent<InternetSpeedTest>();
    int first = 0, second = 0;
    check->CheckPings([&](bool) { ++first; });
    Frames(1);
    check->CheckPings([&](bool) { ++second; });
    Seconds(0.5f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(AdsKit, DispatcherLogsAThrowingActionAndRunsTheNext) {
    ThreadDispatcher::Initialize();
    bool ran = false;
    std::thread([&] {
        ThreadDispatcher::Enqueue([] { throw std::runtime_error("bad callback"); });
        ThreadDispatcher::Enqueue([&] { ran = true; });
    }).join();
    Frames(1);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(ErrorLogged("Dispatcher : bad callback"));
    auto ex = AnalyticsLog::Events("game", "exception");
    ASSERT_EQ(ex.size(), 1u);
    EXPECT_EQ(ex[0].name, "Dispatcher : bad callback");
}

TEST_F(AdsKit, PlacementAndRevenueEvents) {
    AdsRemoteSettings& s = AdsRemoteSettings::Instance();
    s.GA_ReportEvents = true;
    s.FB_ReportEvents = true;
    FirebaseManager::Initialize();
    Seconds(0.5f);
    ASSERT_TRUE(FirebaseManager::hasInitialized);
    AnalyticsLog::Clear();

    AnalyticsManager::PlacementName = {"a", "b", "c", "d", "e"};
    AnalyticsManager::ReportPlacementEvent(AdNetwork::Admob, AdFormat::Interstitial);
    AnalyticsManager::PlacementName = {};
    AnalyticsManager::ReportPlacementEvent(AdNetwork::Admob, AdFormat::Interstitial);
    EXPECT_TRUE(AnalyticsLog::Events().empty()) << "five entries, or none, report nothing";

    AnalyticsManager::PlacementName = {"Gems "};
    AnalyticsManager::ReportPlacementEvent(AdNetwork::Applovin, AdFormat::Rewarded);
    auto design = AnalyticsLog::Events("game", "design");
    auto app = AnalyticsLog::Events("app", "event");
    ASSERT_EQ(design.size(), 1u);
    ASSERT_EQ(app.size(), 1u);
    EXPECT_EQ(design[0].name, "Placements:Rewarded:Gems ");
    EXPECT_EQ(app[0].name, "Placements_Rewarded_Gems ");
    EXPECT_EQ(AnalyticsManager::FormatEvents({"a", "b", "c"}).json, R"({"a":{"b":"c"}})");
    EXPECT_EQ(AnalyticsManager::FormatEvents({"a"}).json, R"("a")");

    AnalyticsLog::Clear();
    AnalyticsManager::ReportRevenue_Admob({2500000, "EUR"},
                                          AdImpressionData(0, "unit-x", AdFormat::Interstitial));
    app = AnalyticsLog::Events("app", "event");
    ASSERT_EQ(app.size(), 1u);
    EXPECT_EQ(app[0].name, "ad_impression");
    EXPECT_EQ(app[0].params.dump(),
              R"({"ad_platform":"Admob","ad_source":"Simple Admob","ad_unit_name":"Interstitial(0)_unit-x",)"
              R"("ad_format":"Admob_Interstitial","value":2.5,"currency":"EUR"})");

    // Before the service is ready nothing is sent, revenue included.
    FirebaseManager::hasInitialized = false;
    AnalyticsLog::Clear();
    AnalyticsManager::ReportRevenue_Applovin({"u", "AppLovin Exchange", 0.01}, AdFormat::Banner);
    AnalyticsManager::ReportPlacementEvent(AdNetwork::Applovin, AdFormat::Rewarded);
    EXPECT_TRUE(AnalyticsLog::Events("app", "event").empty());
}

// Every full-screen kind, closed, refused by the SDK at show time, or never loaded: afterwards the
// screen is as a close leaves it (the banners and MREC that were up are up again, no ad holds the
// game's clock, touches or sound), and no flag waits for a close that never comes: once the
// network serves again, the next request of that kind shows.
enum class Outcome { Closed, FailedToShow, FailedToLoad };
class AdOutcome : public AdsKit, public ::testing::WithParamInterface<std::tuple<AdKind, Outcome>> {
protected:
    void Request(AdsManager* ads, AdKind kind) {
        if (kind == AdKind::Interstitial) ads->ShowInterstitial({});
        if (kind == AdKind::Rewarded) ads->ShowRewarded([] {}, {"Rewarded2x"});
        if (kind == AdKind::AppOpen) ads->ShowAppOpen();
        Seconds(0.15f);  // the connection check (or the dispatcher) answers
    }
};

TEST_P(AdOutcome, LeavesTheScreenAsACloseWouldAndTheNextRequestShows) {
    auto [kind, outcome] = GetParam();
    AdFormatSettings broken;
    broken.failShow = outcome == Outcome::FailedToShow;
    broken.fill = outcome == Outcome::FailedToLoad ? 0.0 : 1.0;
    SetFormat("admob", kind, broken);
    SetFormat("applovin", kind, broken);
    AdsManager* ads = StartAds();
    ads->ShowMREC();
    Seconds(1.0f);
    auto mrecUp = [] {
        auto all = AdScreen::Banners();
        return std::any_of(all.begin(), all.end(),
                           [](const BannerView& b) { return b.kind == AdKind::MREC; });
    };
    ASSERT_TRUE(mrecUp());
    ASSERT_TRUE(ads->Admob->MrecStatus);
    const size_t banners = AdScreen::Banners().size();
    const bool maxBanner = ads->Applovin->BannerStatus;
    const bool audioPaused = AudioListener::pause;

    Request(ads, kind);
    if (outcome == Outcome::Closed) {
        ASSERT_TRUE(AdScreen::Current());
        EXPECT_EQ(AdScreen::Current()->kind, kind);
        PressAdClose();
    } else {
        EXPECT_FALSE(AdScreen::Current());
    }
    Seconds(0.2f);  // the SDK's report reaches the main thread
    EXPECT_FALSE(AdScreen::Current());
    EXPECT_EQ(AdScreen::Banners().size(), banners);
    EXPECT_TRUE(mrecUp());
    EXPECT_TRUE(ads->Admob->MrecStatus);
    EXPECT_EQ(ads->Applovin->BannerStatus, maxBanner);
    EXPECT_EQ(AudioListener::pause, audioPaused);
    const float before = Time::time;
    Seconds(0.5f);
    EXPECT_NEAR(Time::time - before, 0.5f, 0.02f) << "the game's clock runs";

    // The network serves again. The first request may only start a load; the second shows.
    SetFormat("admob", kind, AdFormatSettings{});
    SetFormat("applovin", kind, AdFormatSettings{});
    bool shown = false;
    for (int attempt = 0; attempt < 2 && !shown; ++attempt) {
        Seconds(6.0f);  // past the interstitial spacing and the app-open guard
        Request(ads, kind);
        shown = AdScreen::Current() && AdScreen::Current()->kind == kind;
    }
    EXPECT_TRUE(shown);
}

std::string OutcomeName(const ::testing::TestParamInfo<std::tuple<AdKind, Outcome>>& info) {
    static const char* outcomes[] = {"_closed", "_failedToShow", "_failedToLoad"};
    return std::string(AdKindKey(std::get<0>(info.param))) +
           outcomes[static_cast<int>(std::get<1>(info.param))];
}
INSTANTIATE_TEST_SUITE_P(
    EveryKind, AdOutcome,
    ::testing::Combine(::testing::Values(AdKind::Interstitial, AdKind::Rewarded, AdKind::AppOpen),
                       ::testing::Values(Outcome::Closed, Outcome::FailedToShow, Outcome::FailedToLoad)),
    OutcomeName);

// The x2 button of a won level, with the ads of the real scene.
class DoubledReward : public AdsKit {
protected:
    ResultPanel* WinLevelFour() {
        SaveData::SetLevelUnlocked(3);
        StartAtHome();
        Seconds(7.0f);  // the scene's ads object starts its networks
        EXPECT_TRUE(Click("HomePanel/buttonPlay"));
        Frames(1);
        SaveData::SetGem(100);
        WinLevel(30);
        // The level's end brings an interstitial over the result; the player closes it first.
        Seconds(0.2f);
        auto ad = AdScreen::Current();
        EXPECT_TRUE(ad && ad->kind == AdKind::Interstitial);
        PressAdClose();
        EXPECT_FALSE(AdScreen::Current());
        return Result();
    }
};

TEST_F(DoubledReward, AWatchedVideoDoublesTheBankedGems) {
    ResultPanel* result = WinLevelFour();
    ASSERT_TRUE(result);
    ASSERT_TRUE(Click("ResultPanel/winContent/buttonCollectX2"));
    Seconds(0.15f);  // the connection check answers
    ASSERT_TRUE(AdScreen::Current());
    Seconds(5.5f);
    PressAdClose();
    EXPECT_TRUE(result->isGetx2);
    Seconds(2.5f);
    ASSERT_TRUE(Click("ResultPanel/winContent/buttonCollect"));
    EXPECT_EQ(SaveData::Gem(), 160);
    // The analytics file has the impression and the placement of the video.
    std::ifstream in(AnalyticsLog::FilePath());
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("\"name\":\"ad_impression\""), std::string::npos);
    EXPECT_NE(all.find("Placements_Rewarded_Rewarded2x"), std::string::npos);
    EXPECT_NE(all.find("Placements:Rewarded:Rewarded2x"), std::string::npos);
}

TEST_F(DoubledReward, AVideoClosedEarlyPaysSingleGemsAndSaysSo) {
    ResultPanel* result = WinLevelFour();
    ASSERT_TRUE(result);
    ASSERT_TRUE(Click("ResultPanel/winContent/buttonCollectX2"));
    Seconds(0.15f);  // the connection check answers
    ASSERT_TRUE(AdScreen::Current());
    Seconds(2.0f);
    PressAdClose();
    EXPECT_FALSE(result->isGetx2);
    EXPECT_EQ(Logged("Video closed early: no reward"), 1);
    EXPECT_TRUE(Shown("ResultPanel/winContent/buttonCollectX2")) << "the player may try again";
    Seconds(2.5f);  // the collect button's delay stood still under the ads
    ASSERT_TRUE(Click("ResultPanel/winContent/buttonCollect"));
    EXPECT_EQ(SaveData::Gem(), 130);
}

}  // namespace
