// The AdMob adapter: banner, MREC, interstitial, rewarded video and app-open ads over the
// network's SDK, with identifier waterfalls (the ads manager's lists), the banner refresh and
// revenue and placement reports. Every SDK callback is moved to the main thread first.
#pragma once

#include <map>
#include <string>

#include "game/ads/AdImpressionData.h"
#include "game/ads/AdNetworkBase.h"

struct AdRequest {
    std::map<std::string, std::string> extras;
};

class AdNetworkAdmob : public AdNetworkBase {
    NB_COMPONENT(AdNetworkAdmob)
public:
    // SDK handles; 0 means none.
    int bannerView = 0, mrecView = 0;
    int interstitialAd = 0, rewardedAd = 0, appOpenAd = 0;
    int bannerIndex = 0, mrecIndex = 0, interIndex = 0, rewardIndex = 0, appOpenIndex = 0;
    bool m_IsShowingAppOpenAd = false;
    bool logGA_ILRD = false;
    bool MrecStatus = false, BannerStatus = false;
    bool MrecWasActive = false, BannerWasActive = false;
    bool LoadingAppOpen = false;
    bool ShowAppOpenOnLoad = false;
    AdImpressionData bannerImp, mrecImp, interImp, rewardedImp, appOpenImp;
    float BannerRefreshTime = -1;  // seconds; negative: never
    float BannerTimer = 0;

    void Initialize() override;
    bool HasInterstitial(bool doRequest) override;
    bool HasRewarded(bool doRequest) override;

    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    void PauseBanner();
    void ResumeBanner();
    void RefreshBanner();
    void ShowMREC();
    void HideMREC();
    void DestroyMREC();
    void PauseMrec();
    void ResumeMrec();
    void ShowInterstitial();
    void DestroyAd();
    void ShowRewardedAd();
    void RequestRewardedAd();
    void RequestAppOpenAd();
    void ShowAppOpen();
    AdRequest CreateAdRequest() const;

    void LateUpdate() override { RefreshBanner(); }

private:
    std::string Unit(AdFormat format, int index) const;
    void RequestBanner();
    void RequestMrec();
    void RequestInterstitial();
    void LoadNextInterstitial(bool afterClose);
    void LoadNextRewarded(bool afterClose);
    void LoadNextAppOpen();
    void SubscribeInterstitial();
};
