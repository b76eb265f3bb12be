// A premium skin in the shop: unlocked by watching `condition` rewarded ads, one at a time;
// the count watched so far is stored per skin ("Premium<id>") and survives relaunches.
#pragma once

#include "game/screens/ShopPanel/ShopItem.h"

class ItemPremium : public ShopItem {
    NB_COMPONENT(ItemPremium)
public:
    Ref<RippleButton> buttonWatch;
    Ref<TextLabel> conditionWatch;  // "<watched>/<needed>"
    Ref<GameObject> objLock, objUnlock;
    int condition = 0;  // rewarded ads needed

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void InitPremium(const SkinsData& skin, std::shared_ptr<AnimatorController> controller,
                     ShopContainer* container);

    // Remembers which skin the ad is for (under "Skin"), then asks for a rewarded ad.
    void WatchToGet();
    // The reward: one more ad counted; the last one needed buys and wears the skin.
    void ItemPremiumGET();

protected:
    void ShowFace(Face f) override;
};
