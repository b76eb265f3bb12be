#include "game/screens/ShopPanel/ItemPrizeRoom.h"
