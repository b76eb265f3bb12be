// Kind of a skin's effect on the character in play. The names are also the texts the shop
// and the gift box show (EffectTypeName).
#pragma once

enum class EffectType { Standard = 0, Speed = 1, Health = 2 };

inline const char* EffectTypeName(EffectType t) {
    switch (t) {
        case EffectType::Speed:
            return "Speed";
        case EffectType::Health:
            return "Health";
        default:
            return "Standard";
    }
}
