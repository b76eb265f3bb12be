// One chest of the prize box. A tap spends one key, takes the panel's next reward, shows it and
// pays it; an opened chest's button stays dead until the next showing resets the chest.
#pragma once

#include "engine/tween/TweenHandle.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/Engine.h"
#include "game/screens/PrizeBoxPanel/PrizeBoxData.h"
#include "game/ui/RippleButton.h"

class PrizeBoxPanel;

class SlotPrizeBox : public Behaviour {
    NB_COMPONENT(SlotPrizeBox)
public:
    static constexpr float kPulseScale = 1.15f;
    static constexpr float kPulseTime = 0.4f;
    static constexpr float kPulseDelayMin = 0.1f;  // seconds; each chest starts at its own moment
    static constexpr float kPulseDelayMax = 0.5f;

    Ref<PrizeBoxPanel> main;
    Ref<RippleButton> btn;
    Ref<Image> background;
    AssetRef<Sprite> open;  // the opened chest's picture, put on `background`
    Ref<GameObject> boxClose;
    Ref<GameObject> reward;
    Ref<GameObject> gem;
    Ref<TextLabel> numberGem;
    Ref<Image> rewardBox;
    // Opened during this launch; a chest opened in an earlier showing no longer pulses.
    bool isOpened = false;
    TweenHandle tweenScale;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void ResetData();
    void OpenBox();
    void BeOpen(const PrizeBoxData& data);
    void GetPrizeBox(const PrizeBoxData& data);

private:
    void StopPulse();
    // The chest's own picture, taken from `background` before anything replaces it.
    void RecordClosedBackground();
    AssetRef<Sprite> closedBackground_;
    bool closedRecorded_ = false;
    TweenHandle pulseDelay_;
};
