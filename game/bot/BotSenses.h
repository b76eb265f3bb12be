// What the bot sees of a level at one moment, read the way a player's eyes read the screen:
// where the character, the guards, their cones, the shield zones and the tutorial step
// zones are. It writes nothing into the scene.
#pragma once

#include <string>
#include <vector>

#include "game/Engine.h"
#include "game/bot/ConeView.h"

struct SeenGuard {
    Ref<GameObject> body;
    std::string tag;
    Vector3 position{};
    Vector3 facing{0, 0, 1};
    Vector3 velocity{};  // how it is moving (world units per second, on the floor)
    bool hasCone = false;
    ConeView cone;
};

struct SeenShield {
    Vector3 centre{};
    float radius = 0;       // world units of the zone's footprint
    Ref<GameObject> owner;  // the guard body carrying the zone, null when it stands alone
};

struct BotSenses {
    bool playerAlive = false;
    Ref<GameObject> playerBody;
    Vector3 player{};
    bool fogShown = false;          // the darkness around the character is up
    std::vector<SeenGuard> guards;  // active, killable kinds only
    std::vector<SeenShield> shields;
    std::vector<Vector3> steps;              // active tutorial step zones
    std::vector<Ref<GameObject>> stepZones;  // the same zones, in the same order

    // Reads the active scene.
    static BotSenses Look();

    // Guard tags the character can kill by touch.
    static const std::vector<std::string>& GuardTags();
};
