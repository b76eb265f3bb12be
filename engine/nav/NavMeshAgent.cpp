/*
 * Turns requests for a destination, a stop or a warp into agent state that CrowdSystem acts on,
 * and answers questions about the path. A destination that is sure to find a polygon is only
 * noted; SendPending() has the crowd settle it before a reader or a later change relies on it.
 * Corners are lazy too, so the const readers go through corners(), which settles the destination
 * first and the corners second. Calls that can fail end in Failed() or Succeeded(), which keep
 * lastFailure_ current.
 */
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/nav/CrowdSystem.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/GameObject.h"

namespace nb {

// Only a change of reason logs, and Inactive is still stored: NoMesh, NoMesh, Inactive, NoMesh
// warns on the first and last call.
bool NavMeshAgent::Failed(NavFailure why, const char* call) {
    // Asking while inactive is ordinary (a routine of a guard that just died); it is not logged.
    if (why != lastFailure_ && why != NavFailure::Inactive)
        Debug::LogWarning(std::string("NavMeshAgent on '") + gameObject()->name + "': " + call +
                          " failed: " + NavFailureText(why) + ".");
    lastFailure_ = why;
    return false;
}

bool NavMeshAgent::Succeeded() {
    lastFailure_ = NavFailure::None;
    return true;
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    const char* call = "SetDestination";
    if (!isActiveAndEnabled()) return Failed(NavFailure::Inactive, call);
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z))
        return Failed(NavFailure::InvalidInput, call);
    CrowdSystem& cs = CrowdSystem::Get();
    NavMesh* mesh = cs.EnsureMesh();
    if (!mesh) return Failed(NavFailure::NoMesh, call);
    if (crowdIndex_ < 0 && !cs.Place(this)) return Failed(NavFailure::StartOffMesh, call);
    // True can be returned before any search here, because Nearest with a reach of 1e4 is certain
    // to succeed for this target.
    if (mesh->NearestSurelyFound(target)) {
        // What the search would decide at once; the search itself waits (a later destination
        // sent before anything reads this one replaces it).
        if (destinationPending_) cs.CountReplacedSend();
        destinationPending_ = true;
        pendingTarget_ = target;
        // Taken now, as the transform may have moved by the time the search runs.
        pendingFrom_ = transform()->position();
        hasPath_ = true;
        arrived_ = false;
        targetRequested_ = false;
        return Succeeded();
    }
    // Settles an older noted destination first, so it cannot later overwrite this one and still
    // stands if the search below fails.
    SendPending();
    Vector3 on;
    uint32_t ref = mesh->Nearest(target, 1e4f, on);
    if (!ref) return Failed(NavFailure::EndOffMesh, call);
    destination_ = on;
    destinationRef_ = ref;
    hasPath_ = true;
    arrived_ = false;
    targetRequested_ = false;
    cs.RefreshCorners(this);
    if (!stopped_) cs.RequestTarget(this);
    return Succeeded();
}

void NavMeshAgent::SendPending() const {
    if (destinationPending_) CrowdSystem::Get().SendPending(const_cast<NavMeshAgent*>(this));
}

void NavMeshAgent::SetIsStopped(bool stopped) {
    if (stopped_ == stopped) return;
    SendPending();
    stopped_ = stopped;
    if (stopped) CrowdSystem::Get().Halt(this);
}

void NavMeshAgent::ResetPath() {
    // Without this, a destination still noted would be settled by a later read and bring back the
    // path cleared here.
    SendPending();
    hasPath_ = false;
    arrived_ = false;
    ClearCorners();
    destinationRef_ = 0;
    CrowdSystem::Get().Halt(this);
}

bool NavMeshAgent::Warp(Vector3 position) {
    const char* call = "Warp";
    if (!isActiveAndEnabled()) return Failed(NavFailure::Inactive, call);
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
        return Failed(NavFailure::InvalidInput, call);
    CrowdSystem& cs = CrowdSystem::Get();
    NavMesh* mesh = cs.EnsureMesh();
    if (!mesh) return Failed(NavFailure::NoMesh, call);
    Vector3 on;
    // Checked before anything changes, so a position out of reach leaves path and transform as
    // they were.
    if (!mesh->Nearest(position, kWarpReach, on)) return Failed(NavFailure::OffMesh, call);
    ResetPath();
    transform()->SetPosition({on.x, position.y, on.z});
    return cs.Place(this) ? Succeeded() : Failed(NavFailure::OffMesh, call);
}

const std::vector<Vector3>& NavMeshAgent::corners() const {
    SendPending();
    if (cornersPending_ || cornersFromCrowd_)
        CrowdSystem::Get().ResolveCorners(const_cast<NavMeshAgent*>(this));
    return corners_;
}

const std::vector<Vector3>& NavMeshAgent::pathCorners() const {
    return corners();
}

// Corner 0 is the agent's own position, so corner 1 is the next point to head for; with fewer than
// two corners the destination stands in.
Vector3 NavMeshAgent::steeringTarget() const {
    const std::vector<Vector3>& c = corners();
    return c.size() > 1 ? c[1] : destination_;
}

float NavMeshAgent::remainingDistance() const {
    if (!hasPath_) return 0;
    const std::vector<Vector3>& c = corners();
    float d = 0;
    // Height is ignored: corners at (x, z) = (0, 0), (3, 4), (3, 10) give 5 + 6 = 11.
    for (size_t i = 1; i < c.size(); ++i) d += Vector2::Distance({c[i - 1].x, c[i - 1].z}, {c[i].x, c[i].z});
    return d;
}

bool NavMeshAgent::RemainingWithin(float distance) const {
    SendPending();
    if (!hasPath_) return 0.0f <= distance;
    if (cornersFromCrowd_ || cornersPending_) {
        // A NaN bound is not below 0, so it is not asked for again, and it fails the comparison
        // below, which leads to the exact measure.
        if (pendingReach_ < 0) pendingReach_ = CrowdSystem::Get().PendingCornersReach(this);
        // The crowd's corners within 1 cm of the agent are dropped from the front, the end
        // among them.
        if (pendingReach_ > (cornersFromCrowd_ ? std::max(distance, 0.0101f) : distance)) return false;
    }
    return remainingDistance() <= distance;
}

NavMeshPath NavMeshAgent::path() const {
    NavMeshPath p;
    p.corners = corners();
    p.status = hasPath_ ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathInvalid;
    return p;
}

void NavMeshAgent::Fields(FieldVisitor& v) {
    v("speed", speed);
    v("angularSpeed", angularSpeed);
    v("acceleration", acceleration);
    v("stoppingDistance", stoppingDistance);
    v("radius", radius);
    v("height", height);
    v("updateRotation", updateRotation);
}

void NavMeshAgent::OnEnable() {
    CrowdSystem::Get().Add(this);
}

void NavMeshAgent::OnDisable() {
    CrowdSystem::Get().Remove(this);
    hasPath_ = false;
    arrived_ = false;
    targetRequested_ = false;
    ClearCorners();
    velocity_ = {};
}

}  // namespace nb
