// The shop: every skin on three tabs (regular, premium, prize room), wearing any owned one,
// the random unlock of a regular skin for gems, and gems for a rewarded ad. Opened from the
// home screen; its close button leads back there.
//
// The random unlock's price is CountUnlockRegular × 5000 gems and the rewarded grant
// CountGetGemAds × 250; both grow within a launch (SaveData per-launch values).
#pragma once

#include <vector>

#include "engine/routine/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/data/SaveData.h"
#include "game/screens/ShopPanel/ShopContainer.h"
#include "game/ui/Panel.h"
#include "game/ui/RippleButton.h"

class ShopPanel : public Panel {
    NB_COMPONENT(ShopPanel)
public:
    static constexpr int kRegularPrice = 5000;   // gems per unlock already made this launch
    static constexpr int kAdsGems = 250;         // gems per rewarded grant already made this launch
    static constexpr float kCounterTime = 0.5f;  // seconds of the counting text
    static constexpr int kPops = 5;
    static constexpr float kPopInterval = 0.2f;  // seconds between pop starts
    static constexpr float kPopTime = 0.2f;
    static constexpr float kPopScale = 1.2f;
    static constexpr float kRefreshDelay = 0.3f;  // seconds from the unlock to the refreshed lists

    Ref<RippleButton> tabRegular, tabPremium, tabPrizeRoom, closeButton;
    Ref<GameObject> objRegular, objPremium, objPrizeRoom;
    Ref<GameObject> botRegular, botPrizeRoom;
    Ref<RippleButton> btnUnlockRandom;
    Ref<TextLabel> textGemUnlockRandom;
    Ref<RippleButton> btnGetGemByAds;
    Ref<TextLabel> prizeAds;
    Ref<RectTransform> contentRegular, contentPremium, contentPrizeRoom;
    Ref<ShopContainer> container;

    bool isRandomDone = true;       // false while a random unlock animates
    int CurrentValue = 0;           // balance last shown by the counting text
    std::vector<int> listSkinLock;  // positions in the regular list of the regular skins not owned
    std::vector<int> percentage;    // their weights
    int maxRandom = 0;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;

    void OnTabRegular();
    void OnTabPremium();
    void OnTabPrizeRoom();
    void OnClose();
    void GetGemByAds();
    void AddGems();
    void UnlockRandomSkin();

    static int Price() { return SaveData::CountUnlockRegular() * kRegularPrice; }
    // True from the moment an unlock takes the gems until its skin is bought.
    bool UnlockInFlight() const { return unlockInFlight_; }

private:
    void ShowTab(int tab);
    void StartCounter(int start, int target);
    Routine IETextCounter(int start, int target);
    void Pop(int step, int result);
    void PopItem(int position, std::function<void()> done);
    void FinishUnlock(int result);
    static void ClickSound();
    RoutineHandle counter_;
    bool unlockInFlight_ = false;
    int lastPop_ = 0;  // pool entry of the latest pop
};
