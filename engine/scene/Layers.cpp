#include "engine/scene/Layers.h"

#include <initializer_list>

namespace nb::Layers {

namespace {
const char* kNames[Count] = {"Default", "TransparentFX", "IgnoreRaycast", "Player", "Obstacle", "UI",
                             "Enemy",   "Ground",        "Pickup",        "Trigger"};

struct NameViewMask {
    NameViewMask() { kNames[ViewMask] = "ViewMask"; }
} gNameViewMask;
}

int NameToLayer(const std::string& name) {
    for (int i = 0; i < Count; ++i)
        if (kNames[i] && name == kNames[i]) return i;
    return -1;
}

std::string LayerToName(int layer) {
    if (layer < 0 || layer >= Count || !kNames[layer]) return {};
    return kNames[layer];
}

uint32_t GetMask(std::initializer_list<const char*> names) {
    uint32_t m = 0;
    for (const char* n : names) {
        int l = NameToLayer(n);
        if (l >= 0) m |= 1u << l;
    }
    return m;
}

}  // namespace nb::Layers
