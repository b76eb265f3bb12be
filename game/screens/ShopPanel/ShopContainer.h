// Builds the shop's three item lists from the skin catalogue, one list per skin type in
// catalogue order, and lays the items out in a centred grid on their list parents. The i-th item of a
// list is the i-th child of its parent, made from the item template when the parent has fewer.
#pragma once

#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/assets/Prefab.h"
#include "engine/ui/RectTransform.h"
#include "game/Engine.h"
#include "game/data/SkinsData.h"
#include "game/screens/ShopPanel/ItemPremium.h"
#include "game/screens/ShopPanel/ItemPrizeRoom.h"
#include "game/screens/ShopPanel/ItemRegular.h"

class ShopContainer : public Behaviour {
    NB_COMPONENT(ShopContainer)
public:
    Ref<RectTransform> contentRegular, contentPremium, contentPrizeRoom;
    AssetRef<Prefab> itemRegular, itemPremium, itemPrizeRoom;
    // The menu pictures' motion, indexed by skin id.
    std::vector<AssetRef<AnimatorController>> animators;
    // Grid of every list: columns and the gap between cells in reference pixels; a cell is
    // as large as its item template.
    int columns = 3;
    Vector2 spacing{24, 24};

    std::vector<SkinsData> ListSkinRegular, ListSkinPremium, ListSkinPrizeRoom;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;

    // Refreshes every item's texts and face; run after every change of ownership or worn skin.
    void InitShop();
    // The item at a position of the regular list (null before the first InitShop).
    ItemRegular* RegularItem(int position) const;
    ItemPremium* PremiumItem(int position) const;
    ItemPrizeRoom* PrizeRoomItem(int position) const;

private:
    template <class Item>
    Item* ItemAt(RectTransform* parent, const AssetRef<Prefab>& tmpl, int i, int count);
    template <class Item>
    Item* ChildItem(RectTransform* parent, int i) const;
    std::shared_ptr<AnimatorController> AnimatorFor(int skinId) const;
    void Place(Transform* item, int i, int count);
};
