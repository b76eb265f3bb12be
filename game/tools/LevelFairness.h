// What makes a level fair to play, checked on an instantiated level by the validator:
//  - no guard's cone, as the guard stands when the level starts, sees the player's start;
//  - no key lies where a guard's cone covers it from the start (the cone as placed: the
//    guard is there whenever the level begins or a death resets it), nor inside a shield
//    zone, where touching it is impossible without being pushed back.
// Reachability of every guard on the navigation mesh is part of the validator's navigation
// check. Cones are read like the bot reads them (eye, facing, radius, opening), and walls on
// the cone's obstacle layers hide what lies behind them.
#pragma once

#include <string>
#include <vector>

#include "game/Engine.h"

struct FairnessIssue {
    GameObject* object = nullptr;  // the guard or key at fault
    std::string message;
};

namespace LevelFairness {

// World units a cone is grown by for these checks: a guard turns a little in its first
// moments, and a player standing on the edge of a cone is as good as seen.
inline constexpr float kConeMargin = 0.5f;
inline constexpr float kAngleMargin = 5.0f;  // degrees

// `start` is the player's start on the floor; `guards` and `keys` are active objects.
std::vector<FairnessIssue> CheckStartUnseen(Vector3 start, const std::vector<GameObject*>& guards);
std::vector<FairnessIssue> CheckKeysUncovered(const std::vector<GameObject*>& keys,
                                              const std::vector<GameObject*>& guards);

}  // namespace LevelFairness
