#include "game/GameSetup.h"

#include <stdexcept>
#include <string>

#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Layers.h"
#include "game/GameComponents.h"
#include "game/GameMain.h"
#include "game/core/GameLayers.h"

namespace {

void RegisterLayers() {
    const struct {
        int layer;
        const char* name;
    } layers[] = {
        {GameLayers::Player, "Player"}, {GameLayers::Obstacle, "Obstacle"}, {GameLayers::Enemy, "Enemy"},
        {GameLayers::Ground, "Ground"}, {GameLayers::Pickup, "Pickup"},     {GameLayers::Trigger, "Trigger"},
    };
    for (const auto& l : layers) {
        std::string error;
        // A clash is a programming fault in this list: nothing could load with it.
        if (!nb::Layers::Register(l.layer, l.name, &error)) throw std::logic_error("game layers: " + error);
    }
}

}  // namespace

void RegisterGame() {
    RegisterGameComponents();
    RegisterLayers();
    // A level's floor is its "Ground" (and the tutorial's step zones, which lie on it); walls
    // are "Obstacle". Floors never stop a body.
    nb::Physics::SetFloors(1u << GameLayers::Ground, {"Ground", "StepTut"});
    nb::NavMesh::BakeDefinition nav;
    nav.walkableTags = {"Ground", "StepTut"};
    nav.obstacleTags = {"Obstacle"};
    nav.agentRadius = 0.5f;
    nb::NavMesh::SetBakeDefinition(nav);
    GameMain::RegisterOptions();
}
