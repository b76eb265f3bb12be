#include "game/screens/ShopPanel/ItemPrizeRoom.h"

NB_REGISTER_COMPONENT(ItemPrizeRoom);
