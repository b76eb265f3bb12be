// The game's layers, named to the engine by RegisterGame (game/GameSetup.h) so prefabs can
// give them by name. The numbers are those the shipped prefabs and levels were made with.
#pragma once

namespace GameLayers {
inline constexpr int Player = 3;
inline constexpr int Obstacle = 4;
inline constexpr int Enemy = 6;
inline constexpr int Ground = 7;
inline constexpr int Pickup = 8;
inline constexpr int Trigger = 9;
}  // namespace GameLayers
