// A regular skin in the shop; `current` marks the worn skin and lights up during the random
// unlock's pops.
#pragma once

#include "game/screens/ShopPanel/ShopItem.h"

class ItemRegular : public ShopItem {
    NB_COMPONENT(ItemRegular)
public:
    Ref<GameObject> current;

    void Fields(FieldVisitor& v) override;
    void SetHighlight(bool on);

protected:
    void ShowFace(Face f) override;
};
