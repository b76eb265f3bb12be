// Named layers of scene objects. Physics masks are bit sets over these numbers.
//
// The engine names the layers it uses itself; a game names its own with Register before
// any prefab loads (a prefab may give a layer by name).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace nb {

namespace Layers {
inline constexpr int Default = 0;
inline constexpr int TransparentFX = 1;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int UI = 5;
inline constexpr int ViewMask = 31;  // drawn only by the fog's mask camera
inline constexpr int Count = 32;

// Names `layer`. False, with the reason in `error`, for a number outside 0..31, a layer that
// already has another name, or a name another layer has. Naming a layer again with its own
// name is allowed (registration may run more than once).
bool Register(int layer, const std::string& name, std::string* error = nullptr);
// -1 for an unknown name.
int NameToLayer(const std::string& name);
// Empty for an unnamed layer.
std::string LayerToName(int layer);
// Mask of the named layers ("Default", "UI"); unknown names add nothing.
uint32_t GetMask(std::initializer_list<const char*> names);
inline constexpr uint32_t AllLayers = 0xFFFFFFFFu;
inline constexpr uint32_t DefaultRaycastLayers = ~(1u << IgnoreRaycast);
}  // namespace Layers

}  // namespace nb
