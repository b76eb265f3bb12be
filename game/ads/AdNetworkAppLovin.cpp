/*
 * Drives one banner view and two full-screen ad slots through the SDK's integer handles, where 0
 * means empty. Initialize starts the SDK; its success callback marks the adapter ready, copies the
 * ad unit ids and starts the first loads. A full-screen ad then goes round a cycle: load into the
 * slot, show, drop the handle on close or failure, load again. The banner keeps its view, and
 * LateUpdate loads it again after a failure. Ask HasInterstitial or HasRewarded before the
 * matching show call, which does not test the slot itself.
 */
#include "game/ads/AdNetworkAppLovin.h"

#include "engine/services/AdSdk.h"
#include "engine/services/Analytics.h"
#include "engine/services/ServiceSettings.h"
#include "game/ads/AdConstants.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsRemoteSettings.h"
#include "game/ads/AnalyticsManager.h"
#include "game/ads/ThreadDispatcher.h"

namespace {
nb::AdSdk& Sdk() {
    return nb::AdSdk::AppLovin();
}

// self is tested when the queued work runs, not when it is queued, so a callback whose adapter
// reference no longer holds is dropped.
template <class F>
void OnMain(const Ref<AdNetworkAppLovin>& self, F&& f) {
    ThreadDispatcher::Enqueue([self, f = std::forward<F>(f)]() mutable {
        if (self) f(*self.get());
    });
}

MaxAdInfo InfoOf(const nb::AdPaidEvent& e) {
    return MaxAdInfo{e.adUnit, e.network, e.revenue};
}
}  // namespace

void AdNetworkAppLovin::Initialize() {
    // isInitialized stays false on this path, so HasInterstitial, HasRewarded and HasBanner answer
    // false and LateUpdate returns at once.
    if (RendersWithGLES2) return;
    AdsManager* ads = AdsManager::Instance();
    Debug::Log(std::string("AppLovin MAX: age restricted ") + (ads && ads->IsForFamily ? "true" : "false") +
               ", consent " + (ads && ads->PersonalizedAds ? "true" : "false"));
    // The key is configuration; the sandbox plays without one, a live build is told it lacks it.
    std::string key = ads ? ads->MaxSDKKey() : std::string();
    if (key.size() != 86 && !nb::ServiceSettings::Current().sandbox)
        Debug::LogWarning(
            "AppLovin MAX: services.maxSdkKey in settings.json should hold the 86-character SDK key");
    Ref<AdNetworkAppLovin> self(this);
    Sdk().Initialize([self](bool ok) {
        if (!ok) return;
        OnMain(self, [](AdNetworkAppLovin& a) {
            a.isInitialized = true;
            // The ids must be in place before the loads below, which read them.
            if (AdsManager* m = AdsManager::Instance()) {
                a.BannerID = m->MaxBanner;
                a.InterstitialID = m->MaxInterstitial;
                a.RewardedID = m->MaxRewarded;
            }
            // Rewarded videos load even when ads have been removed; the interstitial and the
            // banner are skipped then.
            a.LoadRewarded();
            if (!AdConstants::AdsRemoved()) {
                a.LoadInterstitial();
                a.InitializeBannerAds();
            }
            const AdsRemoteSettings& s = AdsRemoteSettings::Instance();
            // Until this is set, the negative default keeps LateUpdate from retrying.
            a.BannerRetryTime = static_cast<float>(s.MaxBannerRetryTime);
            if (s.GA_ReportILRD) nb::GameAnalyticsService::ListenMaxImpressions();
            if (AdsManager::OnApplovinInitSuccess) AdsManager::OnApplovinInitSuccess();
        });
    });
}

// ---- banner ----

void AdNetworkAppLovin::InitializeBannerAds() {
    AdsManager* ads = AdsManager::Instance();
    AdPosition pos = ads ? ads->MaxBannerPos : AdPosition::Bottom;
    // The position crosses to the SDK's enum by its number, so AdPosition and nb::BannerAnchor
    // must keep matching values.
    bannerView_ = Sdk().CreateBanner(nb::AdKind::Banner, BannerID,
                                     static_cast<nb::BannerAnchor>(static_cast<int>(pos)), {411, 60});
    LoadBanner();
}

void AdNetworkAppLovin::LoadBanner() {
    // There is no view before InitializeBannerAds has run, nor when ads were already removed at
    // start, so retries end here.
    if (!bannerView_) return;
    LoadingBanner = true;
    // ShowBanner may have been called before the view existed; BannerStatus remembers that request
    // and is applied here.
    Sdk().SetBannerVisible(bannerView_, BannerStatus);
    Ref<AdNetworkAppLovin> self(this);
    nb::BannerEvents ev;
    ev.loaded = [self] {
        OnMain(self, [](AdNetworkAppLovin& a) {
            a.BannerLoaded = true;
            a.LoadingBanner = false;
            if (AdsManager* m = AdsManager::Instance())
                if (m->OnMaxBannerLoaded) m->OnMaxBannerLoaded();
        });
    };
    ev.failed = [self](const std::string& error) {
        OnMain(self, [error](AdNetworkAppLovin& a) {
            Debug::Log("MAX banner failed to load: " + error);
            // With both flags false, LateUpdate starts counting towards the next attempt.
            a.BannerLoaded = false;
            a.LoadingBanner = false;
            if (AdsManager* m = AdsManager::Instance())
                if (m->OnMaxBannerFailed) m->OnMaxBannerFailed();
        });
    };
    ev.paid = [self](const nb::AdPaidEvent& e) {
        OnMain(self, [e](AdNetworkAppLovin&) {
            AnalyticsManager::ReportRevenue_Applovin(InfoOf(e), AdFormat::Banner);
        });
    };
    Sdk().LoadBanner(bannerView_, ev);
}

// RetryTimer advances only in frames where the banner is neither loaded nor loading. With
// BannerRetryTime at 10, a load starts once more than 10 seconds have added up, and the count
// begins again from 0.
void AdNetworkAppLovin::LateUpdate() {
    if (!isInitialized || BannerLoaded || LoadingBanner || BannerRetryTime <= 0) return;
    RetryTimer += Time::deltaTime;
    if (RetryTimer > BannerRetryTime) {
        RetryTimer = 0;
        LoadBanner();
    }
}

void AdNetworkAppLovin::ShowBanner() {
    BannerStatus = true;
    if (bannerView_) Sdk().SetBannerVisible(bannerView_, true);
}

void AdNetworkAppLovin::HideBanner() {
    if (!isInitialized) return;
    BannerStatus = false;
    if (bannerView_) Sdk().SetBannerVisible(bannerView_, false);
}

void AdNetworkAppLovin::PauseBanner() {
    // The state is saved before HideBanner clears BannerStatus. A second pause without a resume
    // would save false, so the two calls go in pairs.
    BannerWasActive = BannerStatus;
    HideBanner();
}

void AdNetworkAppLovin::ResumeBanner() {
    if (BannerWasActive) ShowBanner();
}

// ---- full-screen ----

void AdNetworkAppLovin::LoadInterstitial() {
    if (loadingInterstitial_) return;
    // Allows one load at a time. The callback clears the flag on success and failure alike;
    // otherwise later requests would be refused for good.
    loadingInterstitial_ = true;
    Ref<AdNetworkAppLovin> self(this);
    Sdk().Load(nb::AdKind::Interstitial, InterstitialID, [self](int ad, const std::string&) {
        OnMain(self, [ad](AdNetworkAppLovin& a) {
            a.loadingInterstitial_ = false;
            if (!ad) return;  // failures wait for the next request
            // A handle still in the slot, such as one that is no longer ready, is destroyed before
            // the new one overwrites the last record of it.
            if (a.interstitialAd_ && a.interstitialAd_ != ad) Sdk().Destroy(a.interstitialAd_);
            a.interstitialAd_ = ad;
        });
    });
}

void AdNetworkAppLovin::LoadRewarded() {
    if (loadingRewarded_) return;
    loadingRewarded_ = true;
    Ref<AdNetworkAppLovin> self(this);
    Sdk().Load(nb::AdKind::Rewarded, RewardedID, [self](int ad, const std::string&) {
        OnMain(self, [ad](AdNetworkAppLovin& a) {
            a.loadingRewarded_ = false;
            if (!ad) return;
            if (a.rewardedAd_ && a.rewardedAd_ != ad) Sdk().Destroy(a.rewardedAd_);
            a.rewardedAd_ = ad;
        });
    });
}

// With ad 7 shown and ad 9 already in the slot, 7 is destroyed and 9 kept; with 7 still in the
// slot, the slot becomes 0.
void AdNetworkAppLovin::DropInterstitial(int shown) {
    if (shown) Sdk().Destroy(shown);
    if (interstitialAd_ == shown) interstitialAd_ = 0;  // one loaded meanwhile stays
}

void AdNetworkAppLovin::DropRewarded(int shown) {
    if (shown) Sdk().Destroy(shown);
    if (rewardedAd_ == shown) rewardedAd_ = 0;
}

bool AdNetworkAppLovin::HasInterstitial(bool doRequest) {
    if (!isInitialized) return false;
    // Holding a handle is not enough, so the SDK is asked too. An unready ad stays in the slot
    // until a new load replaces it.
    bool ready = interstitialAd_ && Sdk().IsReady(interstitialAd_);
    if (!ready && doRequest) LoadInterstitial();
    return ready;
}

bool AdNetworkAppLovin::HasRewarded(bool doRequest) {
    if (!isInitialized) return false;
    bool ready = rewardedAd_ && Sdk().IsReady(rewardedAd_);
    if (!ready && doRequest) LoadRewarded();
    return ready;
}

void AdNetworkAppLovin::ShowInterstitial() {
    Ref<AdNetworkAppLovin> self(this);
    const int shown = interstitialAd_;  // a shown ad is spent: the SDK lets it go when it closes
    nb::FullScreenEvents ev;
    ev.paid = [self](const nb::AdPaidEvent& e) {
        OnMain(self, [e](AdNetworkAppLovin&) {
            AnalyticsManager::ReportRevenue_Applovin(InfoOf(e), AdFormat::Interstitial);
        });
    };
    ev.closed = [self, shown] {
        OnMain(self, [shown](AdNetworkAppLovin& a) {
            AnalyticsManager::ReportPlacementEvent(AdNetwork::Applovin, AdFormat::Interstitial);
            a.DropInterstitial(shown);
            a.LoadInterstitial();
        });
    };
    // A failed show frees the ad and reloads as a close does, but sends no placement report.
    ev.failedToShow = [self, shown](const std::string&) {
        OnMain(self, [shown](AdNetworkAppLovin& a) {
            a.DropInterstitial(shown);
            a.LoadInterstitial();
        });
    };
    Sdk().Show(shown, ev);
}

void AdNetworkAppLovin::ShowRewardedAd() {
    Ref<AdNetworkAppLovin> self(this);
    const int shown = rewardedAd_;
    nb::FullScreenEvents ev;
    ev.rewardEarned = [] {
        ThreadDispatcher::Enqueue([] {
            if (AdsManager* m = AdsManager::Instance()) m->RewardEarned();
        });
    };
    ev.paid = [self](const nb::AdPaidEvent& e) {
        OnMain(self, [e](AdNetworkAppLovin&) {
            AnalyticsManager::ReportRevenue_Applovin(InfoOf(e), AdFormat::Rewarded);
        });
    };
    ev.closed = [self, shown] {
        OnMain(self, [shown](AdNetworkAppLovin& a) {
            AnalyticsManager::ReportPlacementEvent(AdNetwork::Applovin, AdFormat::Rewarded);
            // This call, or RewardedShowFailed below, clears the manager's showing flag; without
            // it no later video would start.
            if (AdsManager* m = AdsManager::Instance()) m->RewardedClosed();
            a.DropRewarded(shown);
            a.LoadRewarded();
        });
    };
    ev.failedToShow = [self, shown](const std::string&) {
        OnMain(self, [shown](AdNetworkAppLovin& a) {
            if (AdsManager* m = AdsManager::Instance()) m->RewardedShowFailed();
            a.DropRewarded(shown);
            a.LoadRewarded();
        });
    };
    Sdk().Show(shown, ev);
}
