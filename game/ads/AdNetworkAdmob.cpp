/*
 * Loads and shows AdMob banners, MRECs, interstitials, rewarded ads and app-open ads on behalf of
 * AdsManager. Each format keeps an integer SDK handle, where 0 means none, and an index into the
 * manager's list of unit ids, which moves on after certain failures and returns to 0 at the end of
 * the list. Initialize has to succeed before anything is shown; it also starts the first
 * full-screen loads. SDK events are posted to the main thread through ThreadDispatcher, where they
 * change this state, report revenue and start the next load.
 */
#include "game/ads/AdNetworkAdmob.h"

#include "engine/services/AdScreen.h"
#include "engine/services/AdSdk.h"
#include "engine/services/Analytics.h"
#include "game/ads/AdConstants.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsRemoteSettings.h"
#include "game/ads/AnalyticsManager.h"
#include "game/ads/ThreadDispatcher.h"

namespace {
nb::AdSdk& Sdk() {
    return nb::AdSdk::AdMob();
}

nb::BannerAnchor Anchor(AdPosition p) {
    // Converts by number, so AdPosition and nb::BannerAnchor must keep their enumerators in the
    // same order; a value inserted in one of them alone would move banners to the wrong place.
    return static_cast<nb::BannerAnchor>(static_cast<int>(p));
}

AdValue ValueOf(const nb::AdPaidEvent& e) {
    // The amount stays in micros, millionths of the currency unit: 2500 stands for 0.0025.
    return AdValue{e.valueMicros, e.currency};
}

// Moves an SDK callback onto the main thread, dropped if the adapter is gone by then.
template <class F>
void OnMain(const Ref<AdNetworkAdmob>& self, F&& f) {
    // The Ref is tested when the queued job runs, not when it is queued, because the adapter can
    // be destroyed in between. The job outlives the SDK callback, so f has to own what it uses,
    // which is why callers capture error texts and events by value.
    ThreadDispatcher::Enqueue([self, f = std::forward<F>(f)]() mutable {
        if (self) f(*self.get());
    });
}

const std::vector<std::string>& List(AdsManager* ads, AdFormat f) {
    // Static because the function returns a reference: a local empty list would be gone by the
    // time the caller read it.
    static const std::vector<std::string> kNone;
    if (!ads) return kNone;
    switch (f) {
        case AdFormat::Banner:
            return ads->BannerIDs;
        case AdFormat::MREC:
            return ads->MrecIDs;
        case AdFormat::Interstitial:
            return ads->InterstitialIDs;
        case AdFormat::Rewarded:
            return ads->RewardedIDs;
        case AdFormat::AppOpen:
            return ads->AppOpenIDs;
        default:
            return kNone;
    }
}
}  // namespace

// Gives the unit id to load, or an empty string when the index is past the list, which the Request
// methods take as nothing to load. With two ids, indexes 0 and 1 give a unit and 2 gives an empty
// string. In test mode the index is ignored, though the step to a next unit still goes by the
// length of the real list.
std::string AdNetworkAdmob::Unit(AdFormat format, int index) const {
    AdsManager* ads = AdsManager::Instance();
    if (ads && ads->TestAds)
        return AdConstants::GetAdmobTestID(format == AdFormat::MREC ? AdFormat::Banner : format);
    const auto& list = List(ads, format);
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : std::string();
}

AdRequest AdNetworkAdmob::CreateAdRequest() const {
    AdsManager* ads = AdsManager::Instance();
    AdRequest r;
    // "npa" asks for non-personalized ads. Without an AdsManager the answer falls to "1", the more
    // private choice.
    r.extras["npa"] = ads && ads->PersonalizedAds ? "0" : "1";
    return r;
}

void AdNetworkAdmob::Initialize() {
    AdsManager* ads = AdsManager::Instance();
    Debug::Log(std::string("AdMob request configuration: tag for child-directed treatment ") +
               (ads && ads->IsForFamily ? "true" : "false"));
    Ref<AdNetworkAdmob> self(this);
    Sdk().Initialize([self](bool ok) {
        // A failed start leaves isInitialized false, so the Show and Has methods that check it
        // keep refusing.
        if (!ok) return;
        OnMain(self, [](AdNetworkAdmob& a) {
            // Set before the success handler at the end, so that the handler can already show a
            // banner from inside its call.
            a.isInitialized = true;
            const AdsRemoteSettings& s = AdsRemoteSettings::Instance();
            a.logGA_ILRD = s.GA_ReportILRD;
            a.RequestRewardedAd();
            // The rewarded ad above is loaded whatever the RemoveAds flag says; the interstitial
            // and the app-open ad are loaded only without it.
            if (!AdConstants::AdsRemoved()) {
                a.BannerRefreshTime = static_cast<float>(s.AdmobBannerRefreshTime);
                a.RequestInterstitial();
                a.RequestAppOpenAd();
            }
            // Runs last, when the settings are copied and the first loads requested; the handler
            // is optional.
            if (AdsManager::OnAdmobInitSuccess) AdsManager::OnAdmobInitSuccess();
        });
    });
}

// ---- banner ----

void AdNetworkAdmob::ShowBanner() {
    // BannerStatus means that a banner is wanted, not that one has loaded. It is set before the
    // request, so repeated calls during a load do nothing. A view kept by HideBanner is made
    // visible again without a new load.
    if (!isInitialized || BannerStatus) return;
    BannerStatus = true;
    if (bannerView)
        Sdk().SetBannerVisible(bannerView, true);
    else
        RequestBanner();
}

// Creates a view for the unit at bannerIndex and loads it. When a load fails, the handler moves to
// the next id and calls this method again, so the list is tried in order.
void AdNetworkAdmob::RequestBanner() {
    std::string unit = Unit(AdFormat::Banner, bannerIndex);
    if (unit.empty()) return;  // wanted, but there is nothing to load
    AdsManager* ads = AdsManager::Instance();
    // Anchored adaptive size: the screen's width in dp (or 320) by the height the network picks.
    bool half = ads && ads->AdmobBannerSize == BannerWidth::Half;
    // Widths are in dp: a 1080-pixel screen with a scale of 3 is 360 dp wide and gets a height of
    // 60, while from 720 dp up the height is 90.
    float widthDp = half ? 320.0f : Screen::width / nb::AdScreen::DpScale(Screen::width);
    Vector2 size{widthDp, widthDp >= 720 ? 90.0f : 60.0f};
    // Releases the failed or earlier view before its handle is overwritten; after that nothing
    // could destroy it.
    if (bannerView) Sdk().DestroyBanner(bannerView);
    bannerImp = AdImpressionData(bannerIndex, unit, AdFormat::Banner);
    bannerView = Sdk().CreateBanner(nb::AdKind::Banner, unit,
                                    Anchor(ads ? ads->AdmobBannerPos : AdPosition::Bottom), size);
    if (logGA_ILRD) nb::GameAnalyticsService::ListenAdmobImpression(unit, "Banner");
    Sdk().SetBannerVisible(bannerView, true);
    Ref<AdNetworkAdmob> self(this);
    // The handle this request belongs to. The failure handler compares it with the current one, so
    // a late failure of a replaced view cannot advance the index or destroy the newer view.
    int view = bannerView;
    nb::BannerEvents ev;
    ev.failed = [self, view](const std::string& error) {
        OnMain(self, [view, error](AdNetworkAdmob& a) {
            if (a.bannerView != view) return;  // an older view
            Debug::Log("Banner failed to load: " + error);
            // With three ids, failures take the index from 0 to 1 to 2; a third failure makes it
            // 3, the list is used up, and the state is cleared so that the next ShowBanner starts
            // again from the first id.
            a.bannerIndex++;
            if (a.bannerIndex < static_cast<int>(List(AdsManager::Instance(), AdFormat::Banner).size())) {
                a.RequestBanner();
            } else {
                Sdk().DestroyBanner(a.bannerView);
                a.BannerTimer = 0;
                a.bannerIndex = 0;
                a.bannerView = 0;
                a.BannerStatus = false;
            }
        });
    };
    ev.paid = [self](const nb::AdPaidEvent& e) {
        OnMain(self,
               [e](AdNetworkAdmob& a) { AnalyticsManager::ReportRevenue_Admob(ValueOf(e), a.bannerImp); });
    };
    Sdk().LoadBanner(bannerView, ev);
}

// Adds the frame's deltaTime, so it has to be called once per frame. Time counts only while a
// banner is wanted, and a negative BannerRefreshTime turns the refresh off. With 30 seconds, the
// banner is replaced in the first frame that takes the total above 30.
void AdNetworkAdmob::RefreshBanner() {
    if (!BannerStatus || BannerRefreshTime < 0) return;
    BannerTimer += Time::deltaTime;
    if (BannerTimer <= BannerRefreshTime) return;
    if (bannerView) Sdk().DestroyBanner(bannerView);
    BannerTimer = 0;
    bannerIndex = 0;
    bannerView = 0;
    // Must be false before ShowBanner, which returns at once while it is true; with the handle
    // also 0, the call loads a new view from the first id.
    BannerStatus = false;
    ShowBanner();
}

// Keeps the view and its index, so that ShowBanner can bring the same banner back; only the
// refresh timer starts over. DestroyBanner is the one that lets the view go.
void AdNetworkAdmob::HideBanner() {
    if (bannerView) Sdk().SetBannerVisible(bannerView, false);
    BannerTimer = 0;
    BannerStatus = false;
}

void AdNetworkAdmob::DestroyBanner() {
    if (bannerView) Sdk().DestroyBanner(bannerView);
    BannerTimer = 0;
    bannerIndex = 0;
    bannerView = 0;
    BannerStatus = false;
}

void AdNetworkAdmob::PauseBanner() {
    // Recorded before HideBanner clears BannerStatus, so that ResumeBanner brings back only a
    // banner that was on.
    BannerWasActive = BannerStatus;
    HideBanner();
}

void AdNetworkAdmob::ResumeBanner() {
    if (BannerWasActive) ShowBanner();
}

// ---- MREC ----

void AdNetworkAdmob::ShowMREC() {
    // Follows ShowBanner: the flag records the wish, a hidden view is reused, and a load starts
    // only when there is no view.
    if (!isInitialized || MrecStatus) return;
    MrecStatus = true;
    if (mrecView)
        Sdk().SetBannerVisible(mrecView, true);
    else
        RequestMrec();
}

void AdNetworkAdmob::RequestMrec() {
    std::string unit = Unit(AdFormat::MREC, mrecIndex);
    if (unit.empty()) return;
    AdsManager* ads = AdsManager::Instance();
    if (mrecView) Sdk().DestroyBanner(mrecView);
    mrecImp = AdImpressionData(mrecIndex, unit, AdFormat::MREC);
    // A fixed 300 by 250, the standard medium rectangle, so no screen width enters here as it does
    // for the banner.
    mrecView = Sdk().CreateBanner(nb::AdKind::MREC, unit,
                                  Anchor(ads ? ads->AdmobMrecPos : AdPosition::BottomLeft), {300, 250});
    if (logGA_ILRD) nb::GameAnalyticsService::ListenAdmobImpression(unit, "MREC");
    Sdk().SetBannerVisible(mrecView, true);
    Ref<AdNetworkAdmob> self(this);
    int view = mrecView;
    nb::BannerEvents ev;
    ev.failed = [self, view](const std::string& error) {
        OnMain(self, [view, error](AdNetworkAdmob& a) {
            // A failure from a view that has since been replaced or destroyed is ignored.
            if (a.mrecView != view) return;
            Debug::Log("MREC failed to load: " + error);
            a.mrecIndex++;
            if (a.mrecIndex < static_cast<int>(List(AdsManager::Instance(), AdFormat::MREC).size())) {
                a.RequestMrec();
            } else {
                // At the end of the list the teardown goes through the manager when there is one.
                // MrecStatus is cleared afterwards in either case, so that a later ShowMREC is not
                // refused.
                if (AdsManager* m = AdsManager::Instance())
                    m->DestroyMREC();
                else
                    a.DestroyMREC();
                a.MrecStatus = false;
            }
        });
    };
    ev.paid = [self](const nb::AdPaidEvent& e) {
        OnMain(self,
               [e](AdNetworkAdmob& a) { AnalyticsManager::ReportRevenue_Admob(ValueOf(e), a.mrecImp); });
    };
    Sdk().LoadBanner(mrecView, ev);
}

// The view stays loaded for the next ShowMREC. There is no timer to reset, as the MREC has no
// timed refresh here.
void AdNetworkAdmob::HideMREC() {
    if (mrecView) Sdk().SetBannerVisible(mrecView, false);
    MrecStatus = false;
}

void AdNetworkAdmob::DestroyMREC() {
    if (mrecView) Sdk().DestroyBanner(mrecView);
    mrecView = 0;
    mrecIndex = 0;
    MrecStatus = false;
}

void AdNetworkAdmob::PauseMrec() {
    // Read before HideMREC clears it; ResumeMrec depends on this value.
    MrecWasActive = MrecStatus;
    HideMREC();
}

void AdNetworkAdmob::ResumeMrec() {
    if (MrecWasActive) ShowMREC();
}

// ---- interstitial ----

bool AdNetworkAdmob::HasInterstitial(bool doRequest) {
    if (!isInitialized) return false;
    if (interstitialAd && Sdk().IsReady(interstitialAd)) return true;
    if (doRequest) RequestInterstitial();
    return false;
}

void AdNetworkAdmob::DestroyAd() {
    if (!interstitialAd) return;
    Debug::Log("Destroying interstitial ad.");
    Sdk().Destroy(interstitialAd);
    // Zeroed with the destroy, so that a second call does nothing and no later check reaches a
    // dead handle.
    interstitialAd = 0;
}

void AdNetworkAdmob::RequestInterstitial() {
    std::string unit = Unit(AdFormat::Interstitial, interIndex);
    if (unit.empty()) return;
    DestroyAd();
    Ref<AdNetworkAdmob> self(this);
    // The index is copied because interIndex may have moved on by the time the load answers; the
    // impression data must name the unit that was really requested.
    int index = interIndex;
    Sdk().Load(nb::AdKind::Interstitial, unit, [self, index, unit](int ad, const std::string& error) {
        OnMain(self, [index, unit, ad, error](AdNetworkAdmob& a) {
            a.interImp = AdImpressionData(index, unit, AdFormat::Interstitial);
            // A failed load is only logged and leaves interIndex where it is, so the next
            // HasInterstitial(true) tries the same unit again. Only a failed show moves on to the
            // next one.
            if (!error.empty()) {
                Debug::Log("Interstitial ad failed to load an ad with error : " + error);
                return;
            }
            if (!ad) {
                Debug::Log("Unexpected error: Interstitial load event fired with null ad and null error.");
                return;
            }
            Debug::Log("Interstitial ad loaded with response : AdMob/" + unit + "/" + std::to_string(ad));
            // More than one load can be under way at a time, as a request does not wait for an
            // earlier one. The ad that arrives last is kept, and the one it replaces is destroyed
            // here so that its handle is not lost.
            if (a.interstitialAd && a.interstitialAd != ad) Sdk().Destroy(a.interstitialAd);
            a.interstitialAd = ad;
            if (a.logGA_ILRD) nb::GameAnalyticsService::ListenAdmobImpression(unit, "Interstitial");
        });
    });
}

// After a close, starts again from the first id. After a failed show, steps to the next: with two
// ids, index 0 becomes 1 and loads, while 1 becomes 2, which is past the end, so the index returns
// to 0 and no load starts until HasInterstitial(true) asks for one.
void AdNetworkAdmob::LoadNextInterstitial(bool afterClose) {
    if (afterClose) {
        interIndex = 0;
        RequestInterstitial();
        return;
    }
    interIndex++;
    if (interIndex < static_cast<int>(List(AdsManager::Instance(), AdFormat::Interstitial).size()))
        RequestInterstitial();
    else
        interIndex = 0;
}

void AdNetworkAdmob::ShowInterstitial() {
    // Only the handle is checked here; HasInterstitial is the method that asks the SDK whether the
    // ad is ready.
    if (!interstitialAd) return;
    Ref<AdNetworkAdmob> self(this);
    nb::FullScreenEvents ev;
    ev.paid = [self](const nb::AdPaidEvent& e) {
        OnMain(self,
               [e](AdNetworkAdmob& a) { AnalyticsManager::ReportRevenue_Admob(ValueOf(e), a.interImp); });
    };
    ev.impression = [self] {
        OnMain(self, [](AdNetworkAdmob&) {
            AnalyticsManager::ReportPlacementEvent(AdNetwork::Admob, AdFormat::Interstitial);
        });
    };
    ev.clicked = [self] {
        OnMain(self, [](AdNetworkAdmob&) { Debug::Log("Interstitial ad was clicked."); });
    };
    ev.opened = [self] {
        OnMain(self, [](AdNetworkAdmob&) { Debug::Log("Interstitial ad full screen content opened."); });
    };
    // The reload also disposes of the ad just shown, because RequestInterstitial destroys the
    // current one before it loads.
    ev.closed = [self] { OnMain(self, [](AdNetworkAdmob& a) { a.LoadNextInterstitial(true); }); };
    ev.failedToShow = [self](const std::string& error) {
        OnMain(self, [error](AdNetworkAdmob& a) {
            Debug::Log("Interstitial ad failed to open full screen content with error : " + error);
            a.LoadNextInterstitial(false);
        });
    };
    Sdk().Show(interstitialAd, ev);
}

// ---- rewarded ----

bool AdNetworkAdmob::HasRewarded(bool doRequest) {
    if (!isInitialized) return false;
    if (rewardedAd && Sdk().IsReady(rewardedAd)) return true;
    if (doRequest) RequestRewardedAd();
    return false;
}

void AdNetworkAdmob::RequestRewardedAd() {
    std::string unit = Unit(AdFormat::Rewarded, rewardIndex);
    if (unit.empty()) return;
    // The old ad goes before the new one is requested, so there is no rewarded ad to show until
    // the load answers.
    if (rewardedAd) {
        Debug::Log("Destroying rewarded ad.");
        Sdk().Destroy(rewardedAd);
        rewardedAd = 0;
    }
    // Set at the request, whereas the interstitial sets its own when the load answers.
    rewardedImp = AdImpressionData(rewardIndex, unit, AdFormat::Rewarded);
    Ref<AdNetworkAdmob> self(this);
    Sdk().Load(nb::AdKind::Rewarded, unit, [self, unit](int ad, const std::string& error) {
        OnMain(self, [unit, ad, error](AdNetworkAdmob& a) {
            if (!error.empty()) {
                Debug::Log("Rewarded ad failed to load an ad with error : " + error);
                return;
            }
            if (!ad) {
                Debug::Log("Unexpected error: Rewarded load event fired with null ad and null error.");
                return;
            }
            Debug::Log("Rewarded ad loaded with response : AdMob/" + unit + "/" + std::to_string(ad));
            // Covers overlapping requests: an ad that arrived in the meantime is released before
            // its handle is overwritten.
            if (a.rewardedAd && a.rewardedAd != ad) Sdk().Destroy(a.rewardedAd);
            a.rewardedAd = ad;
            if (a.logGA_ILRD) nb::GameAnalyticsService::ListenAdmobImpression(unit, "Rewarded");
        });
    });
}

// Same stepping as LoadNextInterstitial: back to the first id after a close, on to the next after
// a failed show, and no load once the list is used up.
void AdNetworkAdmob::LoadNextRewarded(bool afterClose) {
    if (afterClose) {
        rewardIndex = 0;
        RequestRewardedAd();
        return;
    }
    rewardIndex++;
    if (rewardIndex < static_cast<int>(List(AdsManager::Instance(), AdFormat::Rewarded).size()))
        RequestRewardedAd();
    else
        rewardIndex = 0;
}

void AdNetworkAdmob::ShowRewardedAd() {
    // On this path the manager gets neither RewardedClosed nor RewardedShowFailed, so a caller
    // that waits for one of them has to check HasRewarded first.
    if (!rewardedAd || !Sdk().IsReady(rewardedAd)) {
        Debug::LogError("Rewarded ad is not ready yet.");
        return;
    }
    Debug::Log("Showing rewarded ad.");
    Ref<AdNetworkAdmob> self(this);
    nb::FullScreenEvents ev;
    ev.rewardEarned = [] {
        // The reward reaches the ads manager even if this adapter went away meanwhile.
        ThreadDispatcher::Enqueue([] {
            if (AdsManager* m = AdsManager::Instance()) m->RewardEarned();
        });
    };
    ev.paid = [self](const nb::AdPaidEvent& e) {
        OnMain(self,
               [e](AdNetworkAdmob& a) { AnalyticsManager::ReportRevenue_Admob(ValueOf(e), a.rewardedImp); });
    };
    ev.impression = [self] {
        OnMain(self, [](AdNetworkAdmob&) { Debug::Log("Rewarded ad recorded an impression."); });
    };
    ev.clicked = [self] { OnMain(self, [](AdNetworkAdmob&) { Debug::Log("Rewarded ad was clicked."); }); };
    ev.opened = [self] {
        OnMain(self, [](AdNetworkAdmob&) { Debug::Log("Rewarded ad full screen content opened."); });
    };
    ev.closed = [self] {
        OnMain(self, [](AdNetworkAdmob& a) {
            // Sent on each close, whether or not the reward was earned; the reward itself comes
            // only through rewardEarned. The manager hears of the close before the next load
            // starts.
            if (AdsManager* m = AdsManager::Instance()) m->RewardedClosed();
            a.LoadNextRewarded(true);
        });
    };
    ev.failedToShow = [self](const std::string& error) {
        OnMain(self, [error](AdNetworkAdmob& a) {
            Debug::Log("Rewarded ad failed to open full screen content with error : " + error);
            // Tells the manager that the show it was waiting for did not happen, then tries the
            // next unit.
            if (AdsManager* m = AdsManager::Instance()) m->RewardedShowFailed();
            a.LoadNextRewarded(false);
        });
    };
    Sdk().Show(rewardedAd, ev);
}

// ---- app open ----

void AdNetworkAdmob::RequestAppOpenAd() {
    std::string unit = Unit(AdFormat::AppOpen, appOpenIndex);
    if (unit.empty()) return;
    if (appOpenAd) {
        Debug::Log("Destroying app open ad.");
        Sdk().Destroy(appOpenAd);
        appOpenAd = 0;
    }
    // True from the request until the load answers; ShowAppOpen reads it to avoid starting a
    // second load. It is set after the empty-unit check, because without a load no callback would
    // ever clear it.
    LoadingAppOpen = true;
    appOpenImp = AdImpressionData(appOpenIndex, unit, AdFormat::AppOpen);
    Ref<AdNetworkAdmob> self(this);
    Sdk().Load(nb::AdKind::AppOpen, unit, [self, unit](int ad, const std::string& error) {
        OnMain(self, [unit, ad, error](AdNetworkAdmob& a) {
            // Cleared before the failure branch, since LoadNextAppOpen may start another request
            // that sets it again.
            a.LoadingAppOpen = false;
            if (!error.empty()) {
                Debug::Log("App open ad failed to load an ad with error : " + error);
                // Unlike the interstitial and rewarded loads, a failed load here goes straight on
                // to the next id. The chain stops at the end of the list, and a later ShowAppOpen
                // can start it again.
                a.LoadNextAppOpen();
                return;
            }
            if (!ad) {
                Debug::Log("Unexpected error: App open ad load event fired with  null ad and null error.");
                return;
            }
            Debug::Log("App open ad loaded with response : AdMob/" + unit + "/" + std::to_string(ad));
            a.appOpenAd = ad;
            // Armed on every start but the first: the app-open ad shows as soon as it has loaded.
            if (a.ShowAppOpenOnLoad) {
                // Disarmed before the show, so that the ad loaded after this one closes waits for
                // a request and does not open by itself.
                a.ShowAppOpenOnLoad = false;
                if (AdsManager* m = AdsManager::Instance()) m->ShowAppOpen();
            }
        });
    });
}

// Serves both a failed load and a failed show, so it clears the showing flag and drops the handle
// before stepping. With two ids, a failure at index 1 makes it 2, which resets it to 0 without a
// request.
void AdNetworkAdmob::LoadNextAppOpen() {
    m_IsShowingAppOpenAd = false;
    if (appOpenAd) Sdk().Destroy(appOpenAd);
    appOpenAd = 0;
    appOpenIndex++;
    if (appOpenIndex < static_cast<int>(List(AdsManager::Instance(), AdFormat::AppOpen).size()))
        RequestAppOpenAd();
    else
        appOpenIndex = 0;
}

// Shows the loaded ad, or starts a load when there is none. An ad loaded that way is not shown on
// arrival unless ShowAppOpenOnLoad is set, so the caller has to ask again.
void AdNetworkAdmob::ShowAppOpen() {
    if (!isInitialized || m_IsShowingAppOpenAd) return;
    if (appOpenAd) {
        // Banners are hidden before the ad opens. Both ways out, closed and failedToShow, have to
        // call ResumeAllBanners, or the banners would stay hidden.
        if (AdsManager* m = AdsManager::Instance()) m->HideAllBanners();
        Ref<AdNetworkAdmob> self(this);
        nb::FullScreenEvents ev;
        ev.paid = [self](const nb::AdPaidEvent& e) {
            OnMain(self, [e](AdNetworkAdmob& a) {
                AnalyticsManager::ReportRevenue_Admob(ValueOf(e), a.appOpenImp);
            });
        };
        ev.impression = [self] {
            OnMain(self, [](AdNetworkAdmob&) { Debug::Log("App open ad recorded an impression."); });
        };
        ev.clicked = [self] {
            OnMain(self, [](AdNetworkAdmob&) { Debug::Log("App open ad was clicked."); });
        };
        ev.opened = [self] {
            OnMain(self, [](AdNetworkAdmob& a) {
                Debug::Log("App open ad full screen content opened.");
                a.m_IsShowingAppOpenAd = true;
            });
        };
        ev.closed = [self] {
            OnMain(self, [](AdNetworkAdmob& a) {
                Debug::Log("App open ad full screen content closed.");
                a.appOpenIndex = 0;
                a.m_IsShowingAppOpenAd = false;
                if (a.appOpenAd) Sdk().Destroy(a.appOpenAd);
                // Zeroed before the new request, because RequestAppOpenAd destroys whatever handle
                // it finds and this one is already destroyed.
                a.appOpenAd = 0;
                a.RequestAppOpenAd();
                if (AdsManager* m = AdsManager::Instance()) m->ResumeAllBanners();
            });
        };
        ev.failedToShow = [self](const std::string& error) {
            OnMain(self, [error](AdNetworkAdmob& a) {
                Debug::LogError("App open ad failed to open full screen content with error : " + error);
                a.LoadNextAppOpen();
                // The banners were hidden for this show: a show that never happened gives them
                // back exactly as a close would.
                if (AdsManager* m = AdsManager::Instance()) m->ResumeAllBanners();
            });
        };
        m_IsShowingAppOpenAd = true;  // until the SDK answers, a second request must not show it again
        Sdk().Show(appOpenAd, ev);
        return;
    }
    // A load already under way is left to finish; a second one would only compete with it for the
    // same handle.
    if (!LoadingAppOpen) RequestAppOpenAd();
}
