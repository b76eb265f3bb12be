// The AppLovin MAX adapter: banner (with a timed retry after a failed load), interstitial
// and rewarded video. Every SDK callback is moved to the main thread first.
#pragma once

#include <string>

#include "game/ads/AdNetworkBase.h"

class AdNetworkAppLovin : public AdNetworkBase {
    NB_COMPONENT(AdNetworkAppLovin)
public:
    std::string BannerID, InterstitialID, RewardedID;
    bool BannerStatus = false;
    bool BannerWasActive = false;
    bool BannerLoaded = false;
    bool LoadingBanner = false;
    float BannerRetryTime = -1;  // seconds
    float RetryTimer = 0;

    void Initialize() override;
    bool HasInterstitial(bool doRequest) override;
    bool HasRewarded(bool doRequest) override;

    void InitializeBannerAds();
    bool HasBanner() const { return isInitialized && BannerLoaded; }
    void ShowBanner();
    void HideBanner();
    void PauseBanner();
    void ResumeBanner();
    void ShowInterstitial();
    void ShowRewardedAd();

    void LateUpdate() override;

    // Whether the device renders with OpenGL ES 2 (MAX never starts there).
    static inline bool RendersWithGLES2 = false;

private:
    void LoadInterstitial();
    void LoadRewarded();
    void LoadBanner();
    // Lets the SDK free an ad that was shown (or failed to show); the slot empties if it still
    // holds that ad.
    void DropInterstitial(int shown);
    void DropRewarded(int shown);
    int interstitialAd_ = 0, rewardedAd_ = 0, bannerView_ = 0;
    bool loadingInterstitial_ = false, loadingRewarded_ = false;
};
