// A guard's vision cone as the bot reads it off the screen: the eye, the facing, the drawn
// radius and opening. The bot keeps out of cones with a safety margin, because a guard turns
// (up to about 60 degrees a second while looking around) and walks between two decisions.
#pragma once

#include <cstdint>

#include "game/Engine.h"

struct ConeView {
    Vector3 eye{};
    Vector3 forward{0, 0, 1};   // unit, on the floor plane
    float radius = 0;           // world units
    float angle = 0;            // full opening, degrees
    uint32_t obstacleMask = 0;  // walls that hide a target from this cone

    // Inside the sector grown by the margins (world units, degrees), walls not considered.
    bool Covers(Vector3 p, float radiusMargin, float angleMarginDeg) const;
    // Covers() and no wall between the eye and the point.
    bool Sees(Vector3 p, float radiusMargin, float angleMarginDeg) const;
    // How far the point lies outside the drawn sector on the floor (0 inside it), walls not
    // considered: the margin of a near miss.
    float DistanceOutside(Vector3 p) const;
};
