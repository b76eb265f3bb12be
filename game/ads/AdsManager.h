// The ads manager as the level lifecycle sees it: found in the scene, never created.
// Only the call the lifecycle makes is declared here; the ads kit fills in the rest.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/Engine.h"
#include "game/core/SingletonX.h"

class AdsManager : public SingletonX<AdsManager> {
    NB_COMPONENT(AdsManager)
public:
    // May show nothing (spacing, no fill, ads removed).
    virtual void ShowInterstitial(const std::vector<std::string>& placements);
    // Runs onReward on the main thread exactly when an ad network reports the reward as earned,
    // never otherwise. With no network in this build the player is told why no video plays.
    virtual void ShowRewarded(std::function<void()> onReward, const std::vector<std::string>& placements);
};
