// A developer panel for trying every ad flow by hand: its controls call these.
#pragma once

#include "engine/assets/FieldVisitor.h"
#include "engine/ui/TextLabel.h"
#include "game/Engine.h"

class TestAds : public nb::Behaviour {
    NB_COMPONENT(TestAds)
public:
    nb::Ref<nb::TextLabel> RewardCounter;
    int counter = 0;

    void Fields(nb::FieldVisitor& v) override { v("RewardCounter", RewardCounter); }

    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    void ShowMREC();
    void HideMREC();
    void DestroyMREC();
    void ShowAppOpen();
    void ShowInterstitial();
    void ShowRewarded();
};
