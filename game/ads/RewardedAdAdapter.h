// A control's way to a rewarded video: CallRewardedAd asks the ads manager for one with this
// component's placement and fires OnRewardComplete when the reward is earned.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/FieldVisitor.h"
#include "game/Engine.h"

class RewardedAdAdapter : public nb::Behaviour {
    NB_COMPONENT(RewardedAdAdapter)
public:
    std::vector<std::string> PlacementName;
    std::function<void()> OnRewardComplete;

    void Fields(nb::FieldVisitor& v) override { v("PlacementName", PlacementName); }
    void CallRewardedAd();
};

// Arms the AdMob adapter's show-when-loaded flag on every start of the app but the first.
class AppOpenAdapter : public nb::Behaviour {
    NB_COMPONENT(AppOpenAdapter)
public:
    void Start() override;
    void OnDisable() override;
};
