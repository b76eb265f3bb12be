#include "game/ads/AdsManager.h"

#include "engine/device/Network.h"
#include "engine/device/Toast.h"
#include "game/core/Logs.h"

NB_REGISTER_COMPONENT(AdsManager);

void AdsManager::ShowInterstitial(const std::vector<std::string>& /*placements*/) {
    Logs::Log("[AdsManager] ShowInterstitial: no ad network in this build");
}

void AdsManager::ShowRewarded(std::function<void()> /*onReward*/, const std::vector<std::string>& /*placements*/) {
    // No ad network is linked, so no video can be loaded and the reward is never paid.
    if (Network::reachability() == NetworkReachability::NotReachable)
        Toast::Show("Sorry, No Internet Connection!", ToastLength::Long);
    else
        Toast::Show("Sorry, No Video Available!", ToastLength::Long);
}
