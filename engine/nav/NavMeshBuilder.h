// Internal to engine/nav: runs the Recast pipeline over floor and wall footprints and
// wraps the result in a Detour mesh.
#pragma once

#include <memory>
#include <vector>

#include "engine/nav/NavMesh.h"

namespace nb {

class NavMeshBuilder {
public:
    static std::shared_ptr<NavMesh> Build(const std::vector<NavMesh::Box>& walkable,
                                          const std::vector<NavMesh::Box>& obstacles, float agentRadius,
                                          uint64_t hash);
};

}  // namespace nb
