// The privacy-policy page of the splash: shown on a player's first start only. Accepting it is
// stored (and flushed at once, so a crash right after cannot ask again) and starts the ad
// networks; on later starts they start at once and the page never shows.
#pragma once

#include "engine/ui/UIEvent.h"
#include "game/Engine.h"
#include "game/ui/RippleButton.h"

class SplashPopup : public Behaviour {
    NB_COMPONENT(SplashPopup)
public:
    Ref<GameObject> PolicyPanel;
    Ref<RippleButton> acceptButton;   // runs Accept
    Ref<RippleButton> websiteButton;  // runs VisitWebsite
    UIEvent<> OnPolicyAccept;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    void Accept();
    // Opens the privacy-policy address of the ads manager's settings.
    void VisitWebsite();
    void OnPolicyAccepted();
    // The page is up and waits for the player's answer.
    bool Waiting() const;
};
