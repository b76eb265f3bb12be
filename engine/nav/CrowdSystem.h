// Internal to engine/nav: the DetourCrowd over the active mesh and the frame system that
// moves every NavMeshAgent.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/World.h"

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
    // Finds a destination sent without a search on the mesh and asks the crowd to steer there,
    // as SetDestination would have at the time; nothing when none is waiting.
    void SendPending(NavMeshAgent* a);
    // A lower bound (world units) of the length of corners still to come, from the crowd's
    // corridor or a path search; NaN when none is at hand.
    float PendingCornersReach(const NavMeshAgent* a) const;
    void Clear();
    // Tests compare a crowd that takes turned agents up again in place with one that removes
    // and adds them; on by default.
    void SetRetakeInPlace(bool on) { retakeInPlace_ = on; }
    uint64_t retakes() const { return retakes_; }
    // Destinations sent and replaced by the next one before being found on the mesh.
    uint64_t sendsReplaced() const { return sendsReplaced_; }
    void CountReplacedSend() { ++sendsReplaced_; }

private:
    // The frame system; World::Reset removes it and the next agent brings it back.
    void EnsureSystem();
    World::SystemSlot system_;
    CrowdSystem();
    void Rebuild(std::shared_ptr<NavMesh> mesh);
    void PushParams(NavMeshAgent* a, bool force);
    bool Retake(NavMeshAgent* a);  // Place's result without leaving the crowd; false: Place instead
    void Settle(NavMeshAgent* a);
    void ResolveCrowdCorners(NavMeshAgent* a);
    std::shared_ptr<NavMesh> mesh_;
    dtCrowd* crowd_ = nullptr;
    std::vector<NavMeshAgent*> agents_;       // enabled agents, in the order they came
    std::vector<NavMeshAgent*> frameAgents_;  // Update's copy: agents may come and go meanwhile
    float maxRadius_ = 2.0f;
    int64_t lastBuildFrame_ = -1;  // one scene bake attempt per frame at most
    uint64_t updates_ = 0;         // crowd updates run, over every crowd
    uint64_t crowds_ = 0;          // crowds made (the current one's number)
    uint64_t retakes_ = 0;
    uint64_t sendsReplaced_ = 0;
    bool retakeInPlace_ = true;
};

}  // namespace nb
