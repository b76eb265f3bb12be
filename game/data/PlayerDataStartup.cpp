#include "game/data/PlayerDataStartup.h"

#include "game/data/SaveData.h"

void PlayerDataStartup::Awake() {
    // A reload of the scene must not read the records again over what this launch changed.
    if (!SaveData::Skins()) SaveData::LoadAll();
}
