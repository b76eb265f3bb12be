/*
 * Decides when an ad may appear and which network supplies it, while the two adapters do the
 * loading and showing. Awake keeps a single instance across scenes, and Start launches a routine
 * that brings the services up one after another. Interstitial and rewarded requests wait for a
 * connection check, then try AppLovin if it went well and AdMob otherwise. Adapters report
 * rewarded results back through RewardEarned, RewardedClosed and RewardedShowFailed.
 * InterstitialTimer and AppOpenTimer hold the Time::time after which the next ad of that kind is
 * allowed, and other ads push them forward too.
 */
#include "game/ads/AdsManager.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/core/StateDump.h"
#include "engine/device/ScreenSleep.h"
#include "engine/device/SleepTimeout.h"
#include "engine/device/SystemInfo.h"
#include "engine/services/AdScreen.h"
#include "engine/services/AdSdk.h"
#include "engine/services/Analytics.h"
#include "engine/services/ServiceSettings.h"
#include "game/ads/AdConstants.h"
#include "game/ads/AdNetworkAdmob.h"
#include "game/ads/AdNetworkAppLovin.h"
#include "game/ads/AdsRemoteSettings.h"
#include "game/ads/AnalyticsManager.h"
#include "game/ads/FetchAdsRemoteSettings.h"
#include "game/ads/FirebaseManager.h"
#include "game/ads/InternetSpeedTest.h"
#include "game/ads/MobileToast.h"
#include "game/ads/ThreadDispatcher.h"

namespace {
// A component already on the object is reused, so there is no second adapter beside one placed in
// the scene.
template <class T>
T* FindOrAdd(GameObject* go) {
    if (T* c = go->GetComponent<T>()) return c;
    return go->AddComponent<T>();
}
}  // namespace

void AdsManager::Fields(FieldVisitor& v) {
    v("PersonalizedAds", PersonalizedAds);
    v("IsForFamily", IsForFamily);
    v("TestAds", TestAds);
    v("AppID", AppID);
    v("BannerIDs", BannerIDs);
    v("MrecIDs", MrecIDs);
    v("InterstitialIDs", InterstitialIDs);
    v("RewardedIDs", RewardedIDs);
    v("AppOpenIDs", AppOpenIDs);
    v("MaxBanner", MaxBanner);
    v("MaxInterstitial", MaxInterstitial);
    v("MaxRewarded", MaxRewarded);
    v("AdmobBannerSize", AdmobBannerSize);
    v("AdmobBannerPos", AdmobBannerPos);
    v("AdmobMrecPos", AdmobMrecPos);
    v("MaxBannerPos", MaxBannerPos);
    v("MaxBannerBg", MaxBannerBg);
    v("PrivacyPolicy", PrivacyPolicy);
    v("MoreGames", MoreGames);
    v("StoreHost", StoreHost);
    v("PackageId", PackageId);
    v("NextAppOpenDelay", NextAppOpenDelay);
}

void AdsManager::Awake() {
    if (m_Instance && m_Instance.get() != this) {
        // The splash's ads object already runs (the main scene carries a copy for runs that
        // start there). Deactivated first, the copy's other components never wake or start.
        gameObject()->SetActive(false);
        Destroy(gameObject());
        return;
    }
    m_Instance = Ref<AdsManager>(this);
    DontDestroyOnLoad(gameObject());
    // The helpers sit on the same object that DontDestroyOnLoad keeps, so they live through scene
    // changes together with the manager.
    Admob = Ref<AdNetworkAdmob>(FindOrAdd<AdNetworkAdmob>(gameObject()));
    Applovin = Ref<AdNetworkAppLovin>(FindOrAdd<AdNetworkAppLovin>(gameObject()));
    InternetSpeed = Ref<InternetSpeedTest>(FindOrAdd<InternetSpeedTest>(gameObject()));
    RemoteSettings = Ref<FetchAdsRemoteSettings>(FindOrAdd<FetchAdsRemoteSettings>(gameObject()));
}

void AdsManager::Start() {
    if (m_Instance.get() != this) return;
    nb::ScreenSleep::SetSleepTimeout(nb::SleepTimeout::NeverSleep);
    // The dispatcher and the settings come before the networks, whose callbacks are queued on the
    // one and read the other.
    ThreadDispatcher::Initialize();
    AdsRemoteSettings::Initialize();
    Initialize_AdNetworks();
    // What a scripted run checks: the ad on screen, the banners, the pacing clocks.
    Ref<AdsManager> self(this);
    // The reporter may be called after the manager is gone, so it tests self and then returns an
    // empty object.
    nb::StateDump::AddReporter("Ads", [self] {
        Json j = Json::object();
        if (!self) return j;
        auto ad = nb::AdScreen::Current();
        j["fullScreen"] =
            ad ? Json{{"network", ad->network}, {"rewarded", ad->rewarded()}, {"remaining", ad->remaining()}}
               : Json();
        j["banners"] = nb::AdScreen::Banners().size();
        j["shows"] = nb::AdSdk::AdMob().showsStarted() + nb::AdSdk::AppLovin().showsStarted();
        j["InterstitialTimer"] = self->InterstitialTimer;
        j["AppOpenTimer"] = self->AppOpenTimer;
        j["InterstitialCount"] = self->InterstitialCount;
        j["RewardedCount"] = self->RewardedCount;
        return j;
    });
}

void AdsManager::Initialize_AdNetworks() {
    if (startupBegun_ || m_Instance.get() != this) return;
    startupBegun_ = true;
    StartRoutine(IEStartup());
}

std::string AdsManager::MaxSDKKey() const {
    return nb::ServiceSettings::Current().maxSdkKey;
}

void AdsManager::OnDestroy() {
    // A discarded copy must not clear the running manager's instance or remove its reporter.
    if (m_Instance.get() != this) return;
    m_Instance = nullptr;
    nb::StateDump::RemoveReporter("Ads");
}

// Checks for a connection every 15 seconds and goes no further without one. AppLovin starts 6
// seconds after the remote settings (1 + 1 + 1 + 3), which gives them time to arrive before
// ShowMediationOn2GB is read. GameAnalytics comes before AppLovin because the latter's success
// callback may ask it to listen for impressions.
Routine AdsManager::IEStartup() {
    while (!AdConstants::InternetAvailable()) co_await WaitForSecondsRealtime{15.0f};
    co_await WaitForEndOfFrame{};
    if (RemoteSettings) RemoteSettings->Initialize();
    co_await WaitForSecondsRealtime{1.0f};
    if (Admob) Admob->Initialize();
    co_await WaitForSecondsRealtime{1.0f};
    FirebaseManager::Initialize();
    co_await WaitForSecondsRealtime{1.0f};
    nb::GameAnalyticsService::Initialize();
    co_await WaitForSecondsRealtime{3.0f};
    if (MediationAllowed(Ram(), AdsRemoteSettings::Instance().ShowMediationOn2GB) && Applovin)
        Applovin->Initialize();
    InstallBannerHandOver();
}

// These handlers run after the first banner load and after later retries, so they test the manager
// and both adapters on each call.
void AdsManager::InstallBannerHandOver() {
    Ref<AdsManager> self(this);
    OnMaxBannerLoaded = [self] {
        if (!self || !self->Admob || !self->Applovin) return;
        if (!self->Admob->BannerStatus) {
            self->Admob->DestroyBanner();
            self->Applovin->ShowBanner();
        }
    };
    OnMaxBannerFailed = [self] {
        if (!self || !self->Admob || !self->Applovin) return;
        if (!self->Applovin->BannerStatus) {
            self->Admob->ShowBanner();
            self->Applovin->BannerStatus = false;
        }
    };
}

// ---- interstitials ----

bool AdsManager::ReadyForNextInterstitial() const {
    return Time::time > InterstitialTimer;
}

// Passing false means that asking starts no load.
bool AdsManager::HasInterstitial() {
    bool loaded = (Applovin && Applovin->HasInterstitial(false)) || (Admob && Admob->HasInterstitial(false));
    return loaded && ReadyForNextInterstitial();
}

// Lets an app-open ad through after a run of other ads. With a limit of 2, the first and second
// ads push AppOpenTimer forward; the third makes count 3, which resets it to 0 and leaves the
// clock alone. With a limit of 0 the clock is not pushed at all.
void AdsManager::CountAppOpenGuard(int& count, int limit) {
    ++count;
    if (count > limit)
        count = 0;
    else
        AppOpenTimer = Time::time + NextAppOpenDelay;
}

void AdsManager::ShowInterstitial(const std::vector<std::string>& placementName) {
    RequestInterstitial(placementName, true);
}

void AdsManager::ShowInterstitial_Static(const std::vector<std::string>& placementName) {
    RequestInterstitial(placementName, false);
}

void AdsManager::RequestInterstitial(const std::vector<std::string>& placementName, bool mediation) {
    // HasInterstitial includes the pacing clock, so a request that comes too early is not counted.
    if (HasInterstitial())
        CountAppOpenGuard(InterstitialCount, AdsRemoteSettings::Instance().AppOpenAfterXInterstitials);
    if (AdConstants::AdsRemoved()) return;
    if (!ReadyForNextInterstitial()) return;
    // The adapters' close reports pass only network and format, so the placement is stored here
    // before the show.
    AnalyticsManager::PlacementName = placementName;
    if (!InternetSpeed) return;
    Ref<AdsManager> self(this);
    InternetSpeed->CheckPings([self, mediation](bool good) {
        if (!self) return;
        // The clock moves as soon as the check answers, before a network is chosen. Passing true
        // below makes an empty adapter start loading, so a later request may find an ad there even
        // if this one falls through to AdMob.
        self->ExtendInterstitialTime();
        // Without mediation the check's answer is ignored and only AdMob is asked.
        if (mediation && good && self->Applovin && self->Applovin->HasInterstitial(true))
            self->Applovin->ShowInterstitial();
        else if (self->Admob && self->Admob->HasInterstitial(true))
            self->Admob->ShowInterstitial();
    });
}

void AdsManager::ExtendInterstitialTime() {
    // Rewarded requests call this as well, so an interstitial does not follow straight after a
    // video. At time 100 with a delay of 30, the next one is allowed just after 130.
    InterstitialTimer = Time::time + AdsRemoteSettings::Instance().NextInterstitialDelay;
}

// ---- rewarded ----

bool AdsManager::HasRewarded() {
    return (Applovin && Applovin->HasRewarded(false)) || (Admob && Admob->HasRewarded(false));
}

void AdsManager::ShowRewarded(std::function<void()> UserReward,
                              const std::vector<std::string>& placementName) {
    if (!AdConstants::InternetAvailable()) {
        MobileToast::Show("Sorry, No Internet Connection!", true);
        return;
    }
    // Stored after the connection test, so a refused request leaves the previous callback in
    // place. RewardEarned calls it later.
    OnRewardCompleted = std::move(UserReward);
    AnalyticsManager::PlacementName = placementName;
    if (HasRewarded()) CountAppOpenGuard(RewardedCount, AdsRemoteSettings::Instance().AppOpenAfterXRewarded);
    if (!InternetSpeed) return;
    Ref<AdsManager> self(this);
    InternetSpeed->CheckPings([self](bool good) {
        if (!self) return;
        self->ExtendInterstitialTime();
        // A second request while a video is already on screen must not start another one.
        if (self->rewardShowing_) return;
        if (good && self->Applovin && self->Applovin->HasRewarded(true)) {
            // Both flags are set before the show call, so a result reported from it is not
            // overwritten afterwards.
            self->rewardShowing_ = true;
            self->rewardEarned_ = false;
            self->Applovin->ShowRewardedAd();
        } else if (self->Admob && self->Admob->HasRewarded(true)) {
            self->rewardShowing_ = true;
            self->rewardEarned_ = false;
            self->Admob->ShowRewardedAd();
        } else {
            MobileToast::Show("Sorry, No Video Available!", true);
        }
    });
}

void AdsManager::RewardEarned() {
    // One reward per video, however often a network repeats the report.
    if (rewardShowing_ && rewardEarned_) return;
    // Set before the callback runs, so a repeated report during the same video finds it already
    // true.
    rewardEarned_ = true;
    if (OnRewardCompleted) OnRewardCompleted();
}

void AdsManager::RewardedClosed() {
    // Tested before the flags are cleared. The reward has to be reported before the close, or the
    // player sees this message.
    if (rewardShowing_ && !rewardEarned_) MobileToast::Show("Video closed early: no reward", false);
    rewardShowing_ = false;
    rewardEarned_ = false;
}

void AdsManager::RewardedShowFailed() {
    rewardShowing_ = false;
    rewardEarned_ = false;
    MobileToast::Show("Sorry, No Video Available!", true);
}

// ---- app open ----

void AdsManager::ShowAppOpen() {
    if (AdConstants::AdsRemoved()) return;
    // The clock is tested now but pushed forward in the queued work, just before AdMob is asked.
    if (Time::time <= AppOpenTimer) return;
    Ref<AdsManager> self(this);
    ThreadDispatcher::Enqueue([self] {
        if (!self) return;
        self->AppOpenTimer = Time::time + self->NextAppOpenDelay;
        if (self->Admob) self->Admob->ShowAppOpen();
    });
}

void AdsManager::OnApplicationPause(bool paused) {
    // Coming back to the app tries an app-open ad; a return before AppOpenTimer has passed shows
    // none.
    if (!paused) ShowAppOpen();
}

void AdsManager::SetAppOpenAutoShow(bool value) {
    if (Admob) Admob->ShowAppOpenOnLoad = value;
}

void AdsManager::ExtendAppOpenTime() {
    AppOpenTimer = Time::time + NextAppOpenDelay;
}

// ---- banners ----

void AdsManager::ShowBanner() {
    if (AdConstants::AdsRemoved()) return;
    // A loaded AppLovin banner is preferred; until there is one, AdMob fills the place.
    if (Applovin && Applovin->isInitialized && Applovin->HasBanner())
        Applovin->ShowBanner();
    else if (Admob)
        Admob->ShowBanner();
}

void AdsManager::HideBanner() {
    if (Applovin) Applovin->HideBanner();
    if (Admob) Admob->HideBanner();
}

void AdsManager::DestroyBanner() {
    // The AppLovin view is hidden rather than destroyed, so it can be shown again without a new
    // load, while AdMob's is given up.
    if (Applovin) Applovin->HideBanner();
    if (Admob) Admob->DestroyBanner();
}

void AdsManager::ShowMREC() {
    if (!AdConstants::AdsRemoved() && Admob) Admob->ShowMREC();
}

void AdsManager::HideMREC() {
    if (Admob) Admob->HideMREC();
}

void AdsManager::DestroyMREC() {
    if (Admob) Admob->DestroyMREC();
}

void AdsManager::RepositionMREC(AdPosition newPos) {
    if (newPos == AdmobMrecPos) return;
    AdmobMrecPos = newPos;
    // The view at the old position goes away and stays away until ShowMREC is called.
    DestroyMREC();
}

// Hiders nest (an app-open ad with the no-connection popup coming up over it): the first one
// records which banners were up, and only the last one to resume brings them back. A resume with
// no hider left has nothing to give back.
void AdsManager::HideAllBanners() {
    // Two nested hides take the count from 0 to 2, and the second records nothing because the
    // first has already turned the banners off. The first resume brings it to 1 and returns; the
    // second reaches 0 and restores them.
    if (bannerHiders_++ == 0) {
        maxBannerWasActive_ = Applovin && Applovin->BannerStatus;
        admobBannerWasActive_ = Admob && Admob->BannerStatus;
        mrecWasActive_ = Admob && Admob->MrecStatus;
    }
    if (Applovin) Applovin->HideBanner();
    if (Admob) {
        Admob->HideBanner();
        Admob->HideMREC();
    }
}

void AdsManager::ResumeAllBanners() {
    // The test for 0 comes first, so an extra resume cannot take the count below zero and upset
    // the next hide.
    if (bannerHiders_ == 0 || --bannerHiders_ > 0) return;
    if (maxBannerWasActive_ && Applovin) Applovin->ShowBanner();
    if (admobBannerWasActive_ && Admob) Admob->ShowBanner();
    if (mrecWasActive_ && Admob) Admob->ShowMREC();
}

std::string AdsManager::RateUsLink() const {
    return "https://" + StoreHost + "/store/apps/details?id=" + PackageId;
}

float AdsManager::RamFromMB(int megabytes) {
    // Whole tenths of a GB, rounded up, in integers so 2048 MB is exactly 2.0.
    long long tenths = (static_cast<long long>(megabytes) * 10 + 1023) / 1024;
    // For 2048 MB, (20480 + 1023) / 1024 gives 20 tenths, so 2.0; for 2100 MB it gives 21, so 2.1.
    return static_cast<float>(tenths) / 10.0f;
}

bool AdsManager::MediationAllowed(float ramGB, bool showMediationOn2GB) {
    // Exactly 2.0 is not above the limit and depends on the setting, as does anything from 1.0 up;
    // 2.1 passes outright and 0.9 is refused.
    if (ramGB > 2.0f) return true;
    return ramGB >= 1.0f && showMediationOn2GB;
}

float AdsManager::Ram() {
    // A negative RamSize means the memory has not been read yet; afterwards the stored value is
    // reused.
    if (RamSize < 0) RamSize = RamFromMB(nb::SystemInfo::systemMemorySize());
    return RamSize;
}
