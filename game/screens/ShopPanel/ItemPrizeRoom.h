// A prize-room skin in the shop: shown here, won in the prize box.
#pragma once

#include "game/screens/ShopPanel/ShopItem.h"

class ItemPrizeRoom : public ShopItem {
    NB_COMPONENT(ItemPrizeRoom)
};
