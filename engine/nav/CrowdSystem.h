// Internal to engine/nav: the DetourCrowd over the active mesh and the frame system that
// moves every NavMeshAgent.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

class dtCrowd;

namespace nb {

class NavMesh;
class NavMeshAgent;

class CrowdSystem {
public:
    static CrowdSystem& Get();
    void Add(NavMeshAgent* a);
    void Remove(NavMeshAgent* a);
    // Makes sure the active mesh is current (rebuilding it from the scene when its level is
    // gone) and the crowd runs on it. Null when there is no mesh.
    NavMesh* EnsureMesh();
    void Update(float dt);

    bool Place(NavMeshAgent* a);  // (re)creates the crowd agent at the transform's position
    void RequestTarget(NavMeshAgent* a);
    void Halt(NavMeshAgent* a);  // drops the crowd's target and velocity
    // Corners from the crowd's corridor now, or a path search from where the agent stands,
    // run by ResolveCorners when the corners are first read.
    void RefreshCorners(NavMeshAgent* a);
    void ResolveCorners(NavMeshAgent* a);
    void Clear();

private:
    // The frame system; World::Reset removes it and the next agent brings it back.
    void EnsureSystem();
    int systemId_ = 0;
    CrowdSystem();
    void Rebuild(std::shared_ptr<NavMesh> mesh);
    void PushParams(NavMeshAgent* a, bool force);
    std::shared_ptr<NavMesh> mesh_;
    dtCrowd* crowd_ = nullptr;
    std::vector<NavMeshAgent*> agents_;       // enabled agents, in the order they came
    std::vector<NavMeshAgent*> frameAgents_;  // Update's copy: agents may come and go meanwhile
    float maxRadius_ = 2.0f;
    int64_t lastBuildFrame_ = -1;  // one scene bake attempt per frame at most
};

}  // namespace nb
