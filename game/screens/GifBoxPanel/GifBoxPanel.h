// The gift box: a chest shown over the result screen of a gift level. Opening it plays the
// squash, shake and lid flight, then gives either a new skin (owned and worn at once) or 500
// gems; a skin gift with no skin left to win gives the gems instead. "No thanks" forfeits it.
//
// Positions are the elements' anchored positions in reference pixels, recorded when the box
// first starts so that every showing begins from the authored layout.
#pragma once

#include <functional>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/ui/Panel.h"
#include "game/ui/RippleButton.h"

class GifBoxPanel : public Panel {
    NB_COMPONENT(GifBoxPanel)
public:
    static constexpr int kGiftGems = 500;
    static constexpr float kNoThanksDelay = 2.0f;  // seconds before "no thanks" is offered
    static constexpr float kIdlePause = 1.5f;      // seconds between two idle shakes
    static constexpr float kLidRise = 200.0f;      // reference pixels
    static constexpr float kRewardRise = 100.0f;   // reference pixels
    static constexpr float kRewardRiseTime = 0.35f;
    static constexpr float kEquipDelay = 1.5f;      // seconds from the skin's reveal to "equipped"
    static constexpr float kSkinCloseDelay = 3.5f;  // seconds after the skin's rise
    static constexpr float kGemsCloseDelay = 2.5f;  // seconds after the gems' rise; the gems land then
    static constexpr Vector2 kCoinSpread{100, 50};  // screen pixels around the burst's origin

    Ref<RippleButton> buttonOpen;
    Ref<RippleButton> buttonNoThank;
    Ref<RectTransform> Box;
    Ref<RectTransform> capBox;
    Ref<RectTransform> objSkin;
    Ref<Animator> anim;
    Ref<Image> iconSkin;
    Ref<Image> bgSkin;
    Ref<GameObject> spriteEquip;
    Ref<GameObject> iconLock;
    Ref<TextLabel> textEffect;
    Ref<TextLabel> textEffectValue;
    Ref<RectTransform> objGemBonus;
    std::vector<Ref<RectTransform>> effectCoin;
    Ref<RectTransform> gemTarget;

    bool isGiftSkin = false;
    bool outOfSkin = false;
    int valueGift = kGiftGems;
    int rewardSkinId = -1;
    std::vector<int> percentage;
    int maxRandom = 0;
    Vector2 posCap, posSkin, posGem;
    bool isInit = false;
    TweenHandle defaultTween;
    TweenHandle nothankTween;

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void InitGift(bool isGiftSkin);
    void OnGetGif();
    void OnNoThank();
    void ShowEffectCoin();
    // True once the box is being opened (its buttons are gone until the next showing).
    bool Opening() const { return opening_; }

private:
    void TweenDefault();
    void StopIdle();
    void EffectBoxGift();
    void RevealGift();
    void Rise(const Ref<RectTransform>& rt, float by, float time, std::function<void()> then);
    TweenHandle lidShake_, idleDelay_;
    bool opening_ = false;
};
