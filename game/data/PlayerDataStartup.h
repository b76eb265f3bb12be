// The start-up load of the player's data (skins, missions, the worn skin's effect), run once
// per launch when the main scene's first object is created, so it comes before anything
// reads skins or missions. The mission controller takes this over when it is in the scene.
#pragma once

#include "game/Engine.h"

class PlayerDataStartup : public Behaviour {
    NB_COMPONENT(PlayerDataStartup)
public:
    void Awake() override;
};
