/*
 * Maps layer numbers to names through one table of 32 strings, built on first use, where an empty
 * string marks a free slot. Register keeps names unique, which lets NameToLayer stop at its first
 * match, and GetMask turns names into bits through that lookup.
 */
#include "engine/scene/Layers.h"

#include <array>
#include <initializer_list>

namespace nb::Layers {

namespace {
std::array<std::string, Count>& Names() {
    static std::array<std::string, Count> names = [] {
        std::array<std::string, Count> n;
        n[Default] = "Default";
        n[TransparentFX] = "TransparentFX";
        n[IgnoreRaycast] = "IgnoreRaycast";
        n[UI] = "UI";
        n[ViewMask] = "ViewMask";
        return n;
    }();
    return names;
}
}  // namespace

bool Register(int layer, const std::string& name, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (layer < 0 || layer >= Count)
        return fail("layer " + std::to_string(layer) + " is outside 0.." + std::to_string(Count - 1));
    if (name.empty()) return fail("layer " + std::to_string(layer) + " needs a name");
    auto& names = Names();
    if (!names[layer].empty() && names[layer] != name)
        return fail("layer " + std::to_string(layer) + " is already named '" + names[layer] + "'");
    // Layer 5 is "UI", so registering 8 as "UI" fails here, while registering 5 as "UI" again
    // passes.
    int other = NameToLayer(name);
    if (other >= 0 && other != layer)
        return fail("the name '" + name + "' is already layer " + std::to_string(other));
    names[layer] = name;
    return true;
}

int NameToLayer(const std::string& name) {
    // Without this check an empty name would match the first unnamed slot and return its number.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < Count; ++i)
        if (name == names[i]) return i;
    return -1;
}

std::string LayerToName(int layer) {
    if (layer < 0 || layer >= Count) return {};
    return Names()[layer];
}

uint32_t GetMask(std::initializer_list<const char*> names) {
    uint32_t m = 0;
    for (const char* n : names) {
        int l = NameToLayer(n);
        // "Default" and "UI" give 1 | 32 = 33. The unsigned 1u keeps the shift valid for layer 31.
        if (l >= 0) m |= 1u << l;
    }
    return m;
}

}  // namespace nb::Layers
