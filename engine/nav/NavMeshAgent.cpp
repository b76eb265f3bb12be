#include "engine/nav/NavMeshAgent.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/nav/CrowdSystem.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/GameObject.h"

namespace nb {

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!isActiveAndEnabled()) return false;
    CrowdSystem& cs = CrowdSystem::Get();
    NavMesh* mesh = cs.EnsureMesh();
    if (!mesh) return false;
    if (crowdIndex_ < 0 && !cs.Place(this)) return false;
    Vector3 on;
    uint32_t ref = mesh->Nearest(target, 1e4f, on);
    if (!ref) return false;
    destination_ = on;
    destinationRef_ = ref;
    hasPath_ = true;
    arrived_ = false;
    targetRequested_ = false;
    cs.RefreshCorners(this);
    if (!stopped_) cs.RequestTarget(this);
    return true;
}

void NavMeshAgent::SetIsStopped(bool stopped) {
    if (stopped_ == stopped) return;
    stopped_ = stopped;
    if (stopped) CrowdSystem::Get().Halt(this);
}

void NavMeshAgent::ResetPath() {
    hasPath_ = false;
    arrived_ = false;
    corners_.clear();
    destinationRef_ = 0;
    CrowdSystem::Get().Halt(this);
}

bool NavMeshAgent::Warp(Vector3 position) {
    if (!isActiveAndEnabled()) return false;
    CrowdSystem& cs = CrowdSystem::Get();
    NavMesh* mesh = cs.EnsureMesh();
    if (!mesh) return false;
    Vector3 on;
    if (!mesh->Nearest(position, 3.0f, on)) return false;
    ResetPath();
    transform()->SetPosition({on.x, position.y, on.z});
    return cs.Place(this);
}

float NavMeshAgent::remainingDistance() const {
    if (!hasPath_) return 0;
    float d = 0;
    for (size_t i = 1; i < corners_.size(); ++i)
        d += Vector2::Distance({corners_[i - 1].x, corners_[i - 1].z}, {corners_[i].x, corners_[i].z});
    return d;
}

NavMeshPath NavMeshAgent::path() const {
    NavMeshPath p;
    p.corners = corners_;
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
    corners_.clear();
    velocity_ = {};
}

}  // namespace nb
