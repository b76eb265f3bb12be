// The screen between levels: the caption of the level the play button starts, the gems held
// against the next regular skin's price, the mission rows, a pulsing play button, the shop and
// remove-ads buttons, and a settings drawer with the sound and vibration toggles.
//
// Shown by the UI coordinator 0.1 s after start-up, and again (KeepCurrent) by the HUD, the
// result screen and the rating popup. It hides itself when it leads elsewhere.
#pragma once

#include <string>
#include <vector>

#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "game/missions/ItemMissionUI.h"
#include "game/ui/Panel.h"
#include "game/ui/RippleButton.h"

class HomePanel : public Panel {
    NB_COMPONENT(HomePanel)
public:
    static constexpr int kRegularSkinPrice = 5000;  // gems per regular unlock already made
    static constexpr float kQuestDelay = 0.1f;      // seconds from the first activation to the first fill
    static constexpr float kSliderTime = 0.2f;
    static constexpr float kPulseScale = 1.2f;
    static constexpr float kPulseTime = 0.4f;
    static constexpr float kDrawerTime = 0.15f;
    static constexpr float kCoinCreditDelay = 0.2f;
    static constexpr float kCoinSpread = 50.0f;  // screen pixels around the mission row's gem
    static constexpr float kCoinFlightTime = 0.5f;
    static constexpr int kDevSkinCount = 14;  // the S key buys skins 1..14
    static constexpr int kDevGemStep = 5000;  // the C key adds this fourteen times
    static constexpr int kDevGemSteps = 14;

    Ref<Button> buttonPlay;
    Ref<Button> buttonShop;
    Ref<RippleButton> buttonRemoveAds;
    Ref<RippleButton> buttonSetting;
    Ref<GameObject> groupSetting;
    // One row per mission slot, in slot order.
    std::vector<Ref<ItemMissionUI>> itemMissionUIs;
    Ref<Slider> sliderGem;
    Ref<TextLabel> valueSlider;
    Ref<TextLabel> levelTxt;
    Ref<RectTransform> gemTarget;
    std::vector<Ref<RectTransform>> gemMission;
    std::vector<Ref<RectTransform>> effectCoin;
    Ref<RippleButton> btnSoundOn, btnSoundOff;
    Ref<RippleButton> btnVibrateOn, btnVibrateOff;
    bool initDone = false;
    TweenHandle tweenButtonStart;
    bool isOpenSetting = false;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The caption for a 0-based level index: every tenth level (on screen) is a bonus level.
    static std::string LevelCaption(int levelUnlocked);
    // "<gems>/<price>", the price being CountUnlockRegular × 5000.
    static std::string GemTargetText(int gem, int countUnlockRegular);

    void InitQuest();
    void ShowEffectCoin(int index);
    void UpdateUISound(bool turnOn, bool init = false);
    void UpdateUIVibrate(bool turnOn, bool init = false);
    void UpdateSettingView(bool isOpen);

    void OnPlayGame();
    void OnShop();
    void OnClickRemoveAds();
    void OnClickSetting();
    void OnClickSound();
    void OnClickVibrate();

private:
    void UpdateGemTarget();
    static void ClickSound();
    TweenHandle sliderTween_;
    TweenHandle drawerTween_;
};
