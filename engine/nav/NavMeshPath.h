// A path over the navigation mesh: the corners of the straight path, start and end included.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavFailure.h"

namespace nb {

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

struct NavMeshPath {
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    NavFailure failure = NavFailure::None;  // why the query that filled it found no path
    // Length along the corners.
    float length() const {
        float d = 0;
        for (size_t i = 1; i < corners.size(); ++i) d += Vector3::Distance(corners[i - 1], corners[i]);
        return d;
    }
    void ClearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
        failure = NavFailure::None;
    }
};

}  // namespace nb
