// The game's single entry point to advertising: starts the ad networks, analytics and remote
// configuration once the device is online, and decides when an interstitial, rewarded video,
// app-open ad, banner or MREC may show and through which network.
//
// Callers rely on: an interstitial request may show nothing; a rewarded request runs its
// callback on the main thread exactly when a network reports the reward as earned, never
// otherwise; failures the player must know about are long toasts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/Engine.h"
#include "game/ads/AdTypes.h"
#include "game/core/SingletonX.h"

class AdNetworkAdmob;
class AdNetworkAppLovin;
class InternetSpeedTest;
class FetchAdsRemoteSettings;

class AdsManager : public SingletonX<AdsManager> {
    NB_COMPONENT(AdsManager)
public:
    // ---- editor values ----
    bool PersonalizedAds = false;
    bool IsForFamily = false;
    bool TestAds = true;
    std::string AppID;
    std::vector<std::string> BannerIDs, MrecIDs, InterstitialIDs, RewardedIDs, AppOpenIDs;
    std::string MaxBanner, MaxInterstitial, MaxRewarded;
    BannerWidth AdmobBannerSize = BannerWidth::Full;
    AdPosition AdmobBannerPos = AdPosition::Bottom;
    AdPosition AdmobMrecPos = AdPosition::BottomLeft;
    AdPosition MaxBannerPos = AdPosition::Bottom;
    nb::Color MaxBannerBg{0, 0, 0, 0};
    std::string PrivacyPolicy;
    std::string MoreGames;
    std::string StoreHost = "play.google.com";  // the store's web host for RateUsLink
    std::string PackageId;                      // this app's package identifier

    nb::Ref<AdNetworkAdmob> Admob;
    nb::Ref<AdNetworkAppLovin> Applovin;
    nb::Ref<InternetSpeedTest> InternetSpeed;
    nb::Ref<FetchAdsRemoteSettings> RemoteSettings;

    // ---- callbacks ----
    std::function<void()> OnRewardCompleted;
    std::function<void()> OnMaxBannerLoaded, OnMaxBannerFailed;
    static inline std::function<void()> OnAdmobInitSuccess, OnApplovinInitSuccess;

    // ---- pacing state (game time, seconds) ----
    int InterstitialCount = 0;
    float InterstitialTimer = 0;
    int RewardedCount = 0;
    float AppOpenTimer = 3;
    int NextAppOpenDelay = 5;
    float RamSize = -1;  // GB, measured once

    // The AppLovin SDK key: configuration (the services settings), never compiled in.
    std::string MaxSDKKey() const;

    // The splash popup's call once the privacy policy is accepted: starts the start-up routine
    // unless it is already running or done.
    void Initialize_AdNetworks();

    void Fields(nb::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // ---- interstitials ----
    bool HasInterstitial();
    bool ReadyForNextInterstitial() const;
    virtual void ShowInterstitial(const std::vector<std::string>& placementName);
    void ShowInterstitial_Static(const std::vector<std::string>& placementName);
    void ExtendInterstitialTime();
    void ResetInterstitialTime() { InterstitialTimer = 0; }

    // ---- rewarded ----
    bool HasRewarded();
    virtual void ShowRewarded(std::function<void()> UserReward,
                              const std::vector<std::string>& placementName);
    // From the adapters, on the main thread.
    void RewardEarned();
    void RewardedClosed();
    void RewardedShowFailed();

    // ---- app open ----
    void ShowAppOpen();
    void SetAppOpenAutoShow(bool value);
    void ExtendAppOpenTime();

    // ---- banners and MREC ----
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    void ShowMREC();
    void HideMREC();
    void DestroyMREC();
    void RepositionMREC(AdPosition newPos);
    void HideAllBanners();
    void ResumeAllBanners();

    std::string RateUsLink() const;
    float Ram();
    // GB with one decimal, always rounded up (2048 MB → 2.0, 2100 MB → 2.1).
    static float RamFromMB(int megabytes);
    // Whether AppLovin MAX may start on a device with `ramGB` of memory.
    static bool MediationAllowed(float ramGB, bool showMediationOn2GB);

    // The start-up routine's steps, for tests that skip its waits.
    void InstallBannerHandOver();

private:
    nb::Routine IEStartup();
    void CountAppOpenGuard(int& count, int limit);
    void RequestInterstitial(const std::vector<std::string>& placementName, bool mediation);
    bool maxBannerWasActive_ = false, admobBannerWasActive_ = false, mrecWasActive_ = false;
    int bannerHiders_ = 0;  // HideAllBanners calls not yet resumed
    bool startupBegun_ = false;
    bool rewardShowing_ = false;  // a rewarded video is on screen
    bool rewardEarned_ = false;   // ...and has earned its reward
};
