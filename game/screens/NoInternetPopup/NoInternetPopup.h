// Blocks play while the device is offline: checked at every change of the active scene (and
// once more when the start-up grace ends, since the game's one scene change falls inside it),
// never in the first seconds of the run. The popup stays up, the game frozen and silent if so
// set, until Retry finds a connection. It lives on its own canvas for the whole run.
#pragma once

#include "game/Engine.h"
#include "game/ui/RippleButton.h"

class NoInternetPopup : public Behaviour {
    NB_COMPONENT(NoInternetPopup)
public:
    static constexpr float kGraceTime = 3.0f;  // seconds of real time after the app starts

    Ref<GameObject> Popup;
    Ref<RippleButton> retryButton;  // runs Retry
    bool PauseTimeScale = true;
    bool MuteAudioListner = true;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void CheckInternet();
    void Retry();
    void ShowPopup(bool value);
    bool showing() const { return Popup && Popup->activeSelf(); }

private:
    Routine IECheckAfterGrace();
    int sceneListener_ = 0;
    bool checkAfterGrace_ = false;  // a check fell inside the grace; one more runs when it ends
};
