/*
 * Decides at start whether the player still has to accept the policy. A stored acceptance and a
 * fresh click on the accept button both end in OnPolicyAccepted, which starts the ad networks,
 * hides the page and then tells the listeners. The splash polls Waiting, so hiding the page is
 * what releases it.
 */
#include "game/screens/SplashPopup/SplashPopup.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/device/UrlLauncher.h"
#include "game/ads/AdConstants.h"
#include "game/ads/AdsManager.h"

void SplashPopup::Fields(FieldVisitor& v) {
    v("PolicyPanel", PolicyPanel);
    v("acceptButton", acceptButton);
    v("websiteButton", websiteButton);
}

void SplashPopup::Awake() {
    // The listeners capture a Ref and test it, so a click that finds the popup gone does nothing.
    Ref<SplashPopup> self(this);
    if (acceptButton)
        acceptButton->onClick.AddListener([self] {
            if (self) self->Accept();
        });
    if (websiteButton)
        websiteButton->onClick.AddListener([self] {
            if (self) self->VisitWebsite();
        });
}

void SplashPopup::Start() {
    if (AdConstants::PolicyAccepted()) {
        // Listeners of OnPolicyAccept are therefore told on later starts too, not just after a
        // click.
        OnPolicyAccepted();
        return;
    }
    if (PolicyPanel) PolicyPanel->SetActive(true);
}

void SplashPopup::Accept() {
    AdConstants::AcceptPolicy();
    OnPolicyAccepted();
}

void SplashPopup::VisitWebsite() {
    AdsManager* ads = AdsManager::Instance();
    if (!ads || ads->PrivacyPolicy.empty()) {
        Debug::LogWarning("[SplashPopup] no privacy-policy address is configured");
        return;
    }
    UrlLauncher::OpenURL(ads->PrivacyPolicy);
}

void SplashPopup::OnPolicyAccepted() {
    // The ads manager also starts the networks on its own first frame; its start is guarded,
    // so whichever call comes first starts them and the other changes nothing.
    if (AdsManager* ads = AdsManager::Instance())
        ads->Initialize_AdNetworks();
    else
        Debug::LogWarning("[SplashPopup] no ads manager in the scene: the ad networks stay off");
    // Hidden before the event fires, so a listener that asks Waiting already gets false.
    if (PolicyPanel) PolicyPanel->SetActive(false);
    if (OnPolicyAccept.listenerCount() > 0) OnPolicyAccept.Invoke();
}

bool SplashPopup::Waiting() const {
    return PolicyPanel && PolicyPanel->activeSelf();
}
