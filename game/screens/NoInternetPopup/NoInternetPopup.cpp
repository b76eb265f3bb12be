#include "game/screens/NoInternetPopup/NoInternetPopup.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/audio/AudioListener.h"
#include "engine/scene/SceneEvents.h"
#include "game/ads/AdConstants.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsRemoteSettings.h"

void NoInternetPopup::Fields(FieldVisitor& v) {
    v("Popup", Popup);
    v("retryButton", retryButton);
    v("PauseTimeScale", PauseTimeScale);
    v("MuteAudioListner", MuteAudioListner);
}

void NoInternetPopup::Awake() {
    // It must see the change to the main scene, so it outlives the scene it is placed in.
    if (!transform()->parent()) DontDestroyOnLoad(gameObject());
    Ref<NoInternetPopup> self(this);
    if (retryButton)
        retryButton->onClick.AddListener([self] {
            if (self) self->Retry();
        });
}

void NoInternetPopup::OnEnable() {
    Ref<NoInternetPopup> self(this);
    sceneListener_ = SceneEvents::AddActiveSceneChanged([self](const std::string&, const std::string&) {
        if (self) self->CheckInternet();
    });
}

void NoInternetPopup::OnDisable() {
    SceneEvents::RemoveActiveSceneChanged(sceneListener_);
    sceneListener_ = 0;
    checkAfterGrace_ = false;  // deactivation stopped the routine
}

void NoInternetPopup::CheckInternet() {
    if (Time::realtimeSinceStartup < kGraceTime) {
        if (!checkAfterGrace_) {
            checkAfterGrace_ = true;
            StartRoutine(IECheckAfterGrace());
        }
        return;
    }
    if (!AdsRemoteSettings::Instance().ShowInternetPopup) return;
    if (AdConstants::InternetAvailable()) return;
    // Already up: hiding the banners again would forget which ones were showing.
    if (showing()) return;
    ShowPopup(true);
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->HideAllBanners();
        // No app-open ad over the popup (the player coming back to the app): it would cover
        // it, and its close would bring back the banners hidden here. With the game clock
        // stopped the guard holds until Retry.
        ads->ExtendAppOpenTime();
    }
}

Routine NoInternetPopup::IECheckAfterGrace() {
    co_await WaitForSecondsRealtime{kGraceTime - Time::realtimeSinceStartup};
    checkAfterGrace_ = false;
    CheckInternet();
}

void NoInternetPopup::Retry() {
    if (!AdConstants::InternetAvailable()) return;
    ShowPopup(false);
    if (AdsManager* ads = AdsManager::Instance()) ads->ResumeAllBanners();
}

void NoInternetPopup::ShowPopup(bool value) {
    if (Popup) Popup->SetActive(value);
    if (PauseTimeScale) Time::timeScale = value ? 0.0f : 1.0f;
    if (MuteAudioListner) AudioListener::pause = value;
}
