// The HUD over a level being played: level caption, targets left, the keys held (for a
// moment after a pickup), the home button, and on fog levels the lights-off sequence that
// ends in a pulsing fix-light button. Created once from its template and reused for every
// level; InitData resets what one level needs.
#pragma once

#include <vector>

#include "engine/tween/TweenHandle.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/core/EventKey.h"
#include "game/ui/Panel.h"
#include "game/ui/RippleButton.h"

class IngamePanel : public Panel {
    NB_COMPONENT(IngamePanel)
public:
    // Lights-off sequence timings, seconds (unscaled).
    static constexpr float kElectricDelay = 0.5f;
    static constexpr float kElectricFade = 0.3f;
    static constexpr float kElectricGrow = 0.6f;
    static constexpr float kElectricHold = 0.6f;
    static constexpr float kRopePull = 0.2f;
    static constexpr float kRopeDistance = 50.0f;  // reference pixels each cable end moves
    static constexpr float kFixLightReveal = 5.0f;
    static constexpr float kFixLightPulse = 0.4f;
    static constexpr float kFixLightPulseScale = 1.15f;
    static constexpr float kKeyStripTime = 0.75f;

    Ref<RippleButton> homeButton;
    Ref<RippleButton> fixLightButton;
    Ref<GameObject> groupTarget;
    Ref<TextLabel> countEnemy;
    Ref<TextLabel> levelTxt;
    Ref<GameObject> groupKey;
    std::vector<Ref<GameObject>> keys;
    Ref<GameObject> hack;
    Ref<InputField> input;
    Ref<CanvasGroup> groupElectric;
    Ref<RectTransform> bgElectric;
    Ref<RectTransform> ropeBlue;
    Ref<RectTransform> ropeRed;
    Vector3 posRopeBlue;
    Vector3 posRopeRed;
    int enemyCount = 0;
    bool doneTut = false;
    TweenHandle tweenButtonLight;
    TweenHandle tweenShow;
    TweenHandle tweenElectric;  // the running lights-off sequence; it belongs to its level

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void InitData(int enemyCondition, bool isLevelFOG);
    void OnHitEnemy();
    void OnCollectKey(const EventKey::OnCollectKey& data);
    void ElectricOff();
    void OnFixLight();
    void OnGoHome();
    void LoadHack();

private:
    void ShowLevelCaption();
    // Stops the lights-off sequence, the fix-light reveal and its pulse, and hides both.
    void StopFogSequence();
    void BlinkTargetGroup();
    bool listening_ = false;
};
