#include "game/ads/AdsManager.h"

#include "game/core/Logs.h"

NB_REGISTER_COMPONENT(AdsManager);

void AdsManager::ShowInterstitial(const std::vector<std::string>& /*placements*/) {
    Logs::Log("[AdsManager] ShowInterstitial: no ad network in this build");
}
