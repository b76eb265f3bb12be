// Why a navigation query or an agent's request found nothing.
#pragma once

namespace nb {

enum class NavFailure {
    None,          // it succeeded
    NoMesh,        // no active navigation mesh (no floor in the scene, or none defined for the bake)
    InvalidInput,  // a position or distance that is not a finite number
    OffMesh,       // no walkable point within the distance asked for
    StartOffMesh,  // the start lies too far from every walkable polygon
    EndOffMesh,    // no walkable point anywhere near the end
    NoPath,        // both ends are on the mesh but no path joins them
    Inactive,      // the agent is not active and enabled
};

// A short phrase for logs and reports ("the start is off the mesh").
const char* NavFailureText(NavFailure failure);

}  // namespace nb
