// Result of NavMesh::SamplePosition.
#pragma once

#include "engine/core/Math.h"
#include "engine/nav/NavFailure.h"

namespace nb {

struct NavMeshHit {
    Vector3 position{};  // nearest point on the mesh (y: the mesh's floor height)
    float distance = 0;  // from the query point, on the floor plane
    bool hit = false;
    NavFailure failure = NavFailure::None;  // why there is no hit
};

}  // namespace nb
