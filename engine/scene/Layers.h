// Named layers of scene objects. Physics masks are bit sets over these numbers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace nb {

namespace Layers {
inline constexpr int Default = 0;
inline constexpr int TransparentFX = 1;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int Player = 3;
inline constexpr int Obstacle = 4;
inline constexpr int UI = 5;
inline constexpr int Enemy = 6;
inline constexpr int Ground = 7;
inline constexpr int Pickup = 8;
inline constexpr int Trigger = 9;
inline constexpr int ViewMask = 31;  // drawn only by the fog's mask camera
inline constexpr int Count = 32;

// -1 for an unknown name.
int NameToLayer(const std::string& name);
// Empty for an unnamed layer.
std::string LayerToName(int layer);
// Mask of the named layers ("Player", "Obstacle").
uint32_t GetMask(std::initializer_list<const char*> names);
inline constexpr uint32_t AllLayers = 0xFFFFFFFFu;
inline constexpr uint32_t DefaultRaycastLayers = ~(1u << IgnoreRaycast);
}  // namespace Layers

}  // namespace nb
