// The gem burst of the reward screens: small gem images scattered around a point fly one by
// one to the gem counter and vanish there.
#pragma once

#include <vector>

#include "engine/ui/RectTransform.h"
#include "game/Engine.h"

struct CoinBurst {
    static constexpr float kFlightTime = 0.75f;  // seconds from the scatter point to the counter
    static constexpr float kMaxDelay = 1.0f;     // each gem leaves after its own delay up to this

    // Shows every coin at `origin` (screen pixels) plus a random offset within ±spread, then
    // flies it to `target`; on arrival it is hidden and put back to its parent's origin.
    static void Fly(const std::vector<Ref<RectTransform>>& coins, Vector2 origin, Vector2 spread,
                    const Ref<RectTransform>& target);
};
