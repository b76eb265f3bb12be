// The prize box: a screen of closed chests opened one key at a time. Every showing prepares six
// rewards (gem amounts and at most one prize-room skin) handed out in opening order; once the
// keys are spent the player may take three more keys once per showing through a rewarded ad.
//
// The showing number counts from 0 and is stored under "timeOpenPrize" when the box hides; it
// picks the row of the chance table `times` that decides whether (and where) the skin chest sits.
#pragma once

#include <string>
#include <vector>

#include "engine/tween/TweenHandle.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/PrizeBoxPanel/PrizeBoxData.h"
#include "game/screens/PrizeBoxPanel/SlotPrizeBox.h"
#include "game/ui/Panel.h"
#include "game/ui/RippleButton.h"

class PrizeBoxPanel : public Panel {
    NB_COMPONENT(PrizeBoxPanel)
public:
    static constexpr int kChests = 9;               // entries of the chest catalogue
    static constexpr int kRewards = 6;              // rewards of one showing
    static constexpr int kGemStep = 25;             // chest j holds 25 × (j + 1) gems
    static constexpr int kKeys = 3;                 // keys granted by the rewarded ad
    static constexpr float kCloseDelay = 0.75f;     // seconds after the last extra key
    static constexpr float kNoThanksDelay = 1.75f;  // seconds before "no thanks" is offered
    static constexpr float kGemBand = 12.5f;        // percent per gem amount of the draw
    static constexpr const char* kPlacement = "GetKeyPrizeBox";

    std::vector<PrizeBoxData> dataBox = std::vector<PrizeBoxData>(kChests);
    std::vector<TimeOpenPrizeBox> times;
    int timeOpenPrize = -1;
    int timeOpenBox = 0;
    std::vector<PrizeBoxData> reward = std::vector<PrizeBoxData>(kRewards);
    int rewardSkinId = -1;
    std::vector<int> percentage;
    int maxRandom = 0;
    bool isGetKey = false;
    TweenHandle tweenNoThank;

    Ref<Image> iconSkin;
    Ref<GameObject> offerSkin;  // the frame around iconSkin, shown and hidden with it
    std::vector<Ref<SlotPrizeBox>> slots;
    std::vector<Ref<GameObject>> keyObj;
    Ref<GameObject> groupKey;
    Ref<RippleButton> getKey;
    Ref<RippleButton> noThanks;
    std::vector<Ref<RectTransform>> effectCoin;  // gems flying from an opened chest
    Ref<RectTransform> gemTarget;                // the gem counter they fly to

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void InitPrizeBox();
    void InitPrize();
    // The row of `times` for showing number n: the table in order, then rows 3, 4, 5 over and over.
    static int OpenTime(int n, int rows);
    // The next reward in opening order.
    PrizeBoxData GetBox();
    // The key display, after showing and after every opened chest.
    void OnOpenBox();
    void GetKeyByAds();
    void OnNoThank();
    // The rewarded ad's grant: three keys, once per showing.
    void OnRewardKeys();
    // Sends the burst of gem images from an opened chest to the gem counter.
    void FlyGems(GameObject* chest);

private:
    void Leave();
    TweenHandle closeCall_;
};
