/*
 * Blends linearly between neighbouring keys, which must already be in time order; t beyond either
 * end takes that end's colour, and no keys gives white.
 */
#include "engine/render/Gradient.h"

namespace nb {

Color Gradient::Evaluate(float t) const {
    if (keys.empty()) return Color::white();
    if (t <= keys.front().time) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            float span = keys[i].time - keys[i - 1].time;
            return span <= 0 ? keys[i].color
                             : Color::Lerp(keys[i - 1].color, keys[i].color, (t - keys[i - 1].time) / span);
        }
    }
    return keys.back().color;
}

}  // namespace nb
