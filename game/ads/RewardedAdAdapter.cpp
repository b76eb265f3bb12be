/*
 * Connects scene components to AdsManager: one requests a rewarded video and passes the reward on,
 * the other switches app-open auto-show on at start and off when disabled.
 */
#include "game/ads/RewardedAdAdapter.h"

#include "game/ads/AdConstants.h"
#include "game/ads/AdsManager.h"

void RewardedAdAdapter::CallRewardedAd() {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    Ref<RewardedAdAdapter> self(this);
    ads->ShowRewarded(
        [self] {
            // The component may be gone by the time the video has earned its reward.
            if (self && self->OnRewardComplete) self->OnRewardComplete();
        },
        PlacementName);
}

void AppOpenAdapter::Start() {
    if (!AdConstants::ShowAppOpenAfterwards()) return;
    if (AdsManager* ads = AdsManager::Instance()) ads->SetAppOpenAutoShow(true);
}

void AppOpenAdapter::OnDisable() {
    if (AdsManager* ads = AdsManager::Instance()) ads->SetAppOpenAutoShow(false);
}
