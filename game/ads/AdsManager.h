// The ads manager as the level lifecycle sees it: found in the scene, never created.
// Only the call the lifecycle makes is declared here; the ads kit fills in the rest.
#pragma once

#include <string>
#include <vector>

#include "game/Engine.h"
#include "game/core/SingletonX.h"

class AdsManager : public SingletonX<AdsManager> {
    NB_COMPONENT(AdsManager)
public:
    // May show nothing (spacing, no fill, ads removed).
    virtual void ShowInterstitial(const std::vector<std::string>& placements);
};
