// A character that walks the active navigation mesh (DetourCrowd underneath: agents steer
// around each other). The crowd moves every agent once per frame, after Update, routines and
// tweens of that frame have run (Phase::Tween), so LateUpdate (camera, cones) sees where the
// agents are now. Agents move on the floor plane: the transform's y is left as it is.
//
// When something else moves the transform (a tween, a teleport), the agent takes up the new
// position at its next update. An agent that is not active and enabled does nothing;
// SetDestination on it returns false.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavFailure.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/scene/Component.h"

namespace nb {

class NavMeshAgent : public Behaviour {
    NB_COMPONENT(NavMeshAgent)
public:
    float speed = 3.5f;           // world units per second
    float angularSpeed = 120.0f;  // degrees per second the body turns towards its motion
    float acceleration = 8.0f;    // world units per second²
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    bool updateRotation = true;

    // The nearest point on the mesh to `target` becomes the destination. False when the agent
    // is inactive, or there is no mesh or no point of it near enough; lastFailure() says which.
    // A failure other than being inactive is logged as a warning, once until the next success
    // or a different failure (a chase that asks every frame does not flood the log).
    bool SetDestination(Vector3 target);
    // Why the last SetDestination or Warp failed; None after a success.
    NavFailure lastFailure() const { return lastFailure_; }
    Vector3 destination() const {
        SendPending();
        return destination_;
    }
    bool isStopped() const { return stopped_; }
    // Stops moving at once and keeps the path; false lets it go on.
    void SetIsStopped(bool stopped);
    void ResetPath();
    // Puts the agent at the nearest mesh point within kWarpReach of `position` (its transform
    // too); clears the path. Fails and reports as SetDestination does.
    bool Warp(Vector3 position);
    static constexpr float kWarpReach = 3.0f;  // world units

    bool hasPath() const { return hasPath_; }
    bool pathPending() const { return false; }  // paths are found when asked for
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }
    Vector3 velocity() const { return velocity_; }
    // Along the path from the agent to its end; 0 without a path.
    float remainingDistance() const;
    // remainingDistance() <= distance, without working out the path's corners when the end is
    // plainly farther than that.
    bool RemainingWithin(float distance) const;
    // Straight-path corners from the agent's position to the end.
    const std::vector<Vector3>& pathCorners() const;
    NavMeshPath path() const;
    Vector3 steeringTarget() const;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CrowdSystem;
    bool Failed(NavFailure why, const char* call);
    bool Succeeded();
    NavFailure lastFailure_ = NavFailure::None;
    int crowdIndex_ = -1;
    bool hasPath_ = false;
    bool stopped_ = false;
    bool arrived_ = false;          // within stoppingDistance: no longer steering, path kept
    bool targetRequested_ = false;  // the crowd is steering towards destination_
    uint32_t destinationRef_ = 0;
    Vector3 destination_{};
    Vector3 velocity_{};
    // A path searched from where the agent stood is worked out when first read: an agent is
    // often sent somewhere several times in one frame, and once the crowd steers it, the
    // crowd's corridor gives the corners instead.
    mutable std::vector<Vector3> corners_;
    mutable bool cornersPending_ = false;
    Vector3 cornersFrom_{}, cornersTo_{};  // the search still to run
    // Or the corners of the crowd's corridor as it stood after the last crowd update, from
    // where the agent stood then (worked out before anything changes that corridor).
    mutable bool cornersFromCrowd_ = false;
    Vector3 crowdStart_{};
    // A lower bound of the length of either kind of corners still to come, once asked for
    // (negative: not asked yet; NaN: none at hand).
    mutable float pendingReach_ = -1;
    // Where the crowd corridor's corners end for its last polygon and target (exact bits) in
    // crowd number endCrowd_ (0: none), kept for the next bound.
    mutable uint64_t endCrowd_ = 0;
    mutable uint32_t endRef_ = 0;
    mutable float endFor_[3] = {0, 0, 0};
    mutable float end_[3] = {0, 0, 0};
    const std::vector<Vector3>& corners() const;
    // A destination sent while the agent stands in the crowd is found on the mesh when next
    // needed (CrowdSystem::SendPending): a guard is often sent somewhere several times in one
    // step, and only the last one counts. The point asked for and where the agent stood then.
    bool destinationPending_ = false;
    Vector3 pendingTarget_{}, pendingFrom_{};
    void SendPending() const;
    void ClearCorners() {
        corners_.clear();
        cornersPending_ = false;
        cornersFromCrowd_ = false;
    }
    uint64_t stamp_ = 0;  // transform stamp after the crowd last wrote it
    uint64_t paramsKey_ = 0;
    // speed, acceleration, radius and height as PushParams last saw them (bit for bit)
    float paramsSeen_[4] = {NAN, NAN, NAN, NAN};
    // The crowd's last placement of this agent (CrowdSystem::Place): the exact point handed
    // to it and the polygon and position it chose for that point.
    bool placed_ = false;
    uint32_t placedIn_[3] = {0, 0, 0};
    uint32_t placedRef_ = 0;
    float placedAt_[3] = {0, 0, 0};
    // The crowd update after which the agent's local boundary is known to be the one the
    // crowd computes for (placedRef_, placedAt_); 0 when not known.
    uint64_t boundaryKnownAt_ = 0;
    bool placedSinceUpdate_ = false;  // placed (or taken up again) since the last crowd update
};

}  // namespace nb
