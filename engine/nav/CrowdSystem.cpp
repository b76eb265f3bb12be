#include "engine/nav/CrowdSystem.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/PlanarMath.h"
#include "engine/scene/World.h"

namespace nb {

namespace {
const dtQueryFilter& CornerFilter() {
    static const dtQueryFilter filter;  // every polygon, as the crowd's own default filter
    return filter;
}
constexpr int kMaxAgents = 256;
constexpr float kArrive = 0.05f;     // closer than this to the end, the path is done
constexpr float kPlaceReach = 3.0f;  // how far off the mesh an agent may stand and still be placed
constexpr int kMaxCorners = 64;
}  // namespace

CrowdSystem& CrowdSystem::Get() {
    static CrowdSystem* s = new CrowdSystem();  // lives as long as the World it serves
    return *s;
}

CrowdSystem::CrowdSystem() {
    EnsureSystem();
    World::Get().AddResetHook([this] { Clear(); });
}

void CrowdSystem::EnsureSystem() {
    // After Update, routines and tweens (SystemOrder::kNavigation): agents move on what this
    // frame's game code and tweens asked for, and LateUpdate sees where they are.
    World::Get().EnsureSystem(system_, Phase::Tween, SystemOrder::kNavigation, "navigation",
                              [this] { Update(Time::deltaTime); });
}

void CrowdSystem::Clear() {
    for (NavMeshAgent* a : agents_) SendPending(a);     // on the mesh they were sent on
    for (NavMeshAgent* a : agents_) ResolveCorners(a);  // searched on the mesh they were asked on
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    mesh_.reset();
    agents_.clear();
    lastBuildFrame_ = -1;
}

void CrowdSystem::Add(NavMeshAgent* a) {
    EnsureSystem();
    if (std::find(agents_.begin(), agents_.end(), a) == agents_.end()) agents_.push_back(a);
    if (a->radius > maxRadius_) {
        maxRadius_ = a->radius;
        if (mesh_) Rebuild(mesh_);
    }
    if (crowd_) Place(a);
}

void CrowdSystem::Remove(NavMeshAgent* a) {
    SendPending(a);
    ResolveCrowdCorners(a);
    if (crowd_ && a->crowdIndex_ >= 0) crowd_->removeAgent(a->crowdIndex_);
    a->crowdIndex_ = -1;
    agents_.erase(std::remove(agents_.begin(), agents_.end(), a), agents_.end());
}

NavMesh* CrowdSystem::EnsureMesh() {
    if ((!NavMesh::active() || NavMesh::activeIsStale()) && lastBuildFrame_ != Time::frameCount) {
        lastBuildFrame_ = Time::frameCount;
        if (NavMesh::SceneHasFloor()) NavMesh::BuildFromScene();
    }
    if (NavMesh::active() != mesh_.get()) Rebuild(NavMesh::activeShared());
    return mesh_.get();
}

void CrowdSystem::Rebuild(std::shared_ptr<NavMesh> mesh) {
    for (NavMeshAgent* a : agents_) SendPending(a);     // on the mesh they were sent on
    for (NavMeshAgent* a : agents_) ResolveCorners(a);  // searched on the mesh they were asked on
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    mesh_ = std::move(mesh);
    for (NavMeshAgent* a : agents_) {
        a->crowdIndex_ = -1;
        a->targetRequested_ = false;
    }
    if (!mesh_) return;
    crowd_ = dtAllocCrowd();
    ++crowds_;
    if (!crowd_ || !crowd_->init(kMaxAgents, maxRadius_, mesh_->detourMesh())) {
        Debug::LogError("Navigation: the crowd could not be created.");
        dtFreeCrowd(crowd_);
        crowd_ = nullptr;
        return;
    }
    for (NavMeshAgent* a : agents_) Place(a);
}

void CrowdSystem::PushParams(NavMeshAgent* a, bool force) {
    const float seen[4] = {a->speed, a->acceleration, a->radius, a->height};
    // Values seen before bit for bit have the key they had then (nearly every frame).
    if (!force && std::memcmp(seen, a->paramsSeen_, sizeof seen) == 0) return;
    std::memcpy(a->paramsSeen_, seen, sizeof seen);
    uint64_t key = planar::HashFloats(seen, 4);
    if (!force && key == a->paramsKey_) return;
    a->paramsKey_ = key;
    if (!crowd_ || a->crowdIndex_ < 0) return;
    dtCrowdAgentParams p{};
    p.radius = std::max(0.01f, a->radius);
    p.height = std::max(0.01f, a->height);
    p.maxAcceleration = std::max(0.0f, a->acceleration);
    p.maxSpeed = std::max(0.0f, a->speed);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 3;
    p.separationWeight = 2.0f;
    crowd_->updateAgentParameters(a->crowdIndex_, &p);
}

bool CrowdSystem::Place(NavMeshAgent* a) {
    if (!crowd_ || !mesh_) return false;
    SendPending(a);
    ResolveCrowdCorners(a);  // before the corridor is reset
    if (a->crowdIndex_ >= 0) crowd_->removeAgent(a->crowdIndex_);
    a->crowdIndex_ = -1;
    a->targetRequested_ = false;
    a->placed_ = false;
    a->boundaryKnownAt_ = 0;
    Transform* t = a->transform();
    Vector3 on;
    if (!mesh_->Nearest(t->position(), kPlaceReach, on)) return false;
    dtCrowdAgentParams p{};
    p.radius = std::max(0.01f, a->radius);
    p.height = std::max(0.01f, a->height);
    p.maxSpeed = a->speed;
    p.maxAcceleration = a->acceleration;
    float pos[3] = {on.x, on.y, on.z};
    int idx = crowd_->addAgent(pos, &p);
    if (idx < 0) {
        Debug::LogError("Navigation: no room for agent '" + a->gameObject()->name + "' in the crowd.");
        return false;
    }
    a->crowdIndex_ = idx;
    const dtCrowdAgent* ag = crowd_->getAgent(idx);
    if (ag->state == DT_CROWDAGENT_STATE_WALKING) {
        a->placed_ = true;
        std::memcpy(a->placedIn_, pos, sizeof pos);
        a->placedRef_ = ag->corridor.getFirstPoly();
        std::memcpy(a->placedAt_, ag->npos, sizeof a->placedAt_);
    }
    a->placedSinceUpdate_ = true;
    PushParams(a, true);
    Settle(a);
    return true;
}

// Taking an agent up again where it was last placed, without leaving the crowd. Removing and
// adding an agent puts it back in the same slot (when no slot below it is free) in the state
// the crowd gives every new agent: its corridor reset to the polygon and point the crowd finds
// for the position, boundary emptied, velocities and timers zeroed, no target. That state is
// written here instead; the crowd's search for the polygon is skipped as the point handed to it
// is the one of the last placement, and the boundary is kept when it is the very one the crowd
// would compute again (same polygon, same centre), so the crowd's next update goes on exactly as
// after a removal and addition. Only for an agent that will not steer in this update.
bool CrowdSystem::Retake(NavMeshAgent* a) {
    if (!retakeInPlace_ || !crowd_ || !mesh_ || a->crowdIndex_ < 0 || !a->placed_) return false;
    SendPending(a);
    for (int i = 0; i < a->crowdIndex_; ++i)
        if (!crowd_->getAgent(i)->active) return false;  // a new agent would take that slot
    Transform* t = a->transform();
    Vector3 on;
    if (!mesh_->Nearest(t->position(), kPlaceReach, on)) return false;
    const float pos[3] = {on.x, on.y, on.z};
    if (std::memcmp(pos, a->placedIn_, sizeof pos) != 0) return false;
    ResolveCrowdCorners(a);
    dtCrowdAgent* ag = crowd_->getEditableAgent(a->crowdIndex_);
    bool keepBoundary = a->boundaryKnownAt_ != 0 && a->boundaryKnownAt_ == updates_ &&
                        std::memcmp(ag->boundary.getCenter(), a->placedAt_, sizeof a->placedAt_) == 0;
    ag->corridor.reset(a->placedRef_, a->placedAt_);
    if (!keepBoundary) ag->boundary.reset();
    ag->partial = false;
    ag->topologyOptTime = 0;
    ag->targetReplanTime = 0;
    ag->nneis = 0;
    ag->desiredSpeed = 0;
    for (int i = 0; i < 3; ++i) {
        ag->npos[i] = a->placedAt_[i];
        ag->dvel[i] = ag->nvel[i] = ag->vel[i] = 0;
    }
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    ag->targetState = DT_CROWDAGENT_TARGET_NONE;
    a->targetRequested_ = false;
    a->placedSinceUpdate_ = true;
    ++retakes_;
    PushParams(a, true);
    Settle(a);
    return true;
}

// What follows a placement: the stamp, and the destination found again on the crowd's mesh.
void CrowdSystem::Settle(NavMeshAgent* a) {
    a->stamp_ = a->transform()->changeStamp();
    if (a->hasPath_) {
        Vector3 d;
        a->destinationRef_ = mesh_->Nearest(a->destination_, 1e4f, d);
        if (!a->destinationRef_) {
            a->hasPath_ = false;
            a->ClearCorners();
        } else {
            a->destination_ = d;
            RefreshCorners(a);
        }
    }
}

void CrowdSystem::RequestTarget(NavMeshAgent* a) {
    if (!crowd_ || a->crowdIndex_ < 0 || !a->destinationRef_) return;
    float p[3] = {a->destination_.x, a->destination_.y, a->destination_.z};
    a->targetRequested_ = crowd_->requestMoveTarget(a->crowdIndex_, a->destinationRef_, p);
}

void CrowdSystem::SendPending(NavMeshAgent* a) {
    if (!a->destinationPending_) return;
    a->destinationPending_ = false;
    Vector3 on;
    uint32_t ref = mesh_ ? mesh_->Nearest(a->pendingTarget_, 1e4f, on) : 0;
    if (!ref) {  // NearestSurelyFound said it would be found
        a->hasPath_ = false;
        a->ClearCorners();
        return;
    }
    a->destination_ = on;
    a->destinationRef_ = ref;
    // RefreshCorners as it was then: a search from where the agent stood.
    a->cornersFromCrowd_ = false;
    a->cornersPending_ = true;
    a->pendingReach_ = -1;
    a->cornersFrom_ = a->pendingFrom_;
    a->cornersTo_ = a->destination_;
    if (!a->stopped_) RequestTarget(a);
}

void CrowdSystem::Halt(NavMeshAgent* a) {
    SendPending(a);
    a->targetRequested_ = false;
    a->velocity_ = {};
    if (!crowd_ || a->crowdIndex_ < 0) return;
    crowd_->resetMoveTarget(a->crowdIndex_);
    dtCrowdAgent* ag = crowd_->getEditableAgent(a->crowdIndex_);
    for (int i = 0; i < 3; ++i) ag->vel[i] = ag->dvel[i] = ag->nvel[i] = 0;
}

// Corners from where the agent stands: the crowd's corridor once it steers along a found path,
// otherwise a direct query (so a fresh destination has its path and distance at once).
void CrowdSystem::RefreshCorners(NavMeshAgent* a) {
    SendPending(a);
    if (!a->hasPath_ || !mesh_) return;
    const dtCrowdAgent* ag = crowd_ && a->crowdIndex_ >= 0 ? crowd_->getAgent(a->crowdIndex_) : nullptr;
    if (ag && a->targetRequested_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        a->cornersPending_ = false;
        a->cornersFromCrowd_ = true;
        a->crowdStart_ = {ag->npos[0], ag->npos[1], ag->npos[2]};
        a->pendingReach_ = -1;
        return;
    }
    a->cornersFromCrowd_ = false;
    a->cornersPending_ = true;
    a->pendingReach_ = -1;
    a->cornersFrom_ = a->transform()->position();
    a->cornersTo_ = a->destination_;
}

void CrowdSystem::ResolveCrowdCorners(NavMeshAgent* a) {
    if (!a->cornersFromCrowd_) return;
    a->cornersFromCrowd_ = false;
    a->corners_.clear();
    a->corners_.push_back(a->crowdStart_);
    if (!crowd_ || !mesh_ || a->crowdIndex_ < 0) return;
    dtCrowdAgent* ag = crowd_->getEditableAgent(a->crowdIndex_);
    float verts[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef polys[kMaxCorners];
    int n = ag->corridor.findCorners(verts, flags, polys, kMaxCorners, mesh_->query(), &CornerFilter());
    for (int i = 0; i < n; ++i) a->corners_.push_back({verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]});
}

// The corners end where the straight path from the corridor's position to its target ends: at
// the target moved onto the last polygon's boundary (or within 1/16384 of it, where the end
// merges with the corner before). Any way through the corners is at least as long as the
// straight line to it, less what rounding takes off a sum of at most kMaxCorners lengths. A
// corridor of more polygons than corners may be cut short of its end; it gets no bound.
float CrowdSystem::PendingCornersReach(const NavMeshAgent* a) const {
    if (a->cornersPending_) {
        // ResolveCorners' search, or the two points when there is no mesh.
        return mesh_ ? mesh_->PathLengthAtLeast(a->cornersFrom_, a->cornersTo_)
                     : Vector2::Distance({a->cornersFrom_.x, a->cornersFrom_.z},
                                         {a->cornersTo_.x, a->cornersTo_.z});
    }
    if (!a->cornersFromCrowd_ || !crowd_ || !mesh_ || a->crowdIndex_ < 0) return NAN;
    const dtPathCorridor& c = crowd_->getAgent(a->crowdIndex_)->corridor;
    if (c.getPathCount() < 1 || c.getPathCount() > kMaxCorners - 2) return NAN;
    // The end stays while the corridor keeps its last polygon and target (most of a walk).
    if (a->endCrowd_ != crowds_ || a->endRef_ != c.getLastPoly() ||
        std::memcmp(a->endFor_, c.getTarget(), sizeof a->endFor_) != 0) {
        a->endCrowd_ = 0;
        if (dtStatusFailed(
                mesh_->query()->closestPointOnPolyBoundary(c.getLastPoly(), c.getTarget(), a->end_)))
            return NAN;
        a->endCrowd_ = crowds_;
        a->endRef_ = c.getLastPoly();
        std::memcpy(a->endFor_, c.getTarget(), sizeof a->endFor_);
    }
    const float* end = a->end_;
    float d = Vector2::Distance({end[0], end[2]}, {a->crowdStart_.x, a->crowdStart_.z});
    return std::max(0.0f, d * (1.0f - 1e-5f) - 1e-4f);
}

void CrowdSystem::ResolveCorners(NavMeshAgent* a) {
    ResolveCrowdCorners(a);
    if (!a->cornersPending_) return;
    a->cornersPending_ = false;
    NavMeshPath path;
    if (mesh_ && mesh_->FindPath(a->cornersFrom_, a->cornersTo_, path))
        a->corners_ = std::move(path.corners);
    else
        a->corners_ = {a->cornersFrom_, a->cornersTo_};
}

void CrowdSystem::Update(float dt) {
    if (!(dt > 0) || agents_.empty()) return;
    if (!EnsureMesh() || !crowd_) return;
    std::vector<NavMeshAgent*>& agents = frameAgents_;
    agents.assign(agents_.begin(), agents_.end());
    for (NavMeshAgent* a : agents) SendPending(a);
    for (NavMeshAgent* a : agents) {
        Transform* t = a->transform();
        // Placing never gives an agent a path, so one that does not steer now will not after.
        bool idle = !(a->hasPath_ && !a->stopped_ && !a->arrived_);
        if (a->crowdIndex_ < 0 || t->changeStamp() != a->stamp_) {
            // Moved or turned by someone else: take up the new position.
            if (!idle || !Retake(a)) Place(a);
        } else if (a->stopped_) {
            // A stopped agent can still be nudged by its neighbours; keep it where its transform is.
            const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
            Vector3 p = t->position();
            if (std::fabs(ag->npos[0] - p.x) + std::fabs(ag->npos[2] - p.z) > 1e-3f && !Retake(a)) Place(a);
        }
        if (a->crowdIndex_ < 0) continue;
        PushParams(a, false);
        bool steer = a->hasPath_ && !a->stopped_ && !a->arrived_;
        if (steer && !a->targetRequested_) RequestTarget(a);
        if (!steer && a->targetRequested_) Halt(a);
    }
    // The update moves every corridor. Corners still to come from one are dropped when the
    // agent will have new ones after it (in the crowd with a path), else worked out now.
    for (NavMeshAgent* a : agents)
        if (a->cornersFromCrowd_) {
            if (a->crowdIndex_ >= 0 && a->hasPath_)
                a->cornersFromCrowd_ = false;
            else
                ResolveCrowdCorners(a);
        }
    crowd_->update(dt, nullptr);
    ++updates_;
    // An agent placed before this update without a target had its emptied boundary computed
    // afresh in it, from the polygon and point of its placement (or kept the same one).
    for (NavMeshAgent* a : agents) {
        if (!a->placedSinceUpdate_) continue;
        a->placedSinceUpdate_ = false;
        a->boundaryKnownAt_ = 0;
        if (a->crowdIndex_ < 0 || !a->placed_ || a->targetRequested_) continue;
        const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
        if (ag->targetState == DT_CROWDAGENT_TARGET_NONE &&
            std::memcmp(ag->boundary.getCenter(), a->placedAt_, sizeof a->placedAt_) == 0)
            a->boundaryKnownAt_ = updates_;
    }
    for (NavMeshAgent* a : agents) {
        if (a->crowdIndex_ < 0) continue;
        const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
        Transform* t = a->transform();
        if (a->stopped_) {
            a->velocity_ = {};
        } else {
            Vector3 p = t->position();
            if (p.x != ag->npos[0] || p.z != ag->npos[2]) t->SetPosition({ag->npos[0], p.y, ag->npos[2]});
            a->velocity_ = {ag->vel[0], 0, ag->vel[2]};
            float sp = a->velocity_.magnitude();
            if (a->updateRotation && sp > 1e-3f) {
                Quaternion want = Quaternion::LookRotation(a->velocity_ / sp, Vector3::up());
                t->SetRotation(
                    Quaternion::RotateTowards(t->rotation(), want, std::max(0.0f, a->angularSpeed) * dt));
            }
        }
        if (a->hasPath_) {
            RefreshCorners(a);
            if (!a->stopped_ && a->RemainingWithin(kArrive)) {
                a->hasPath_ = false;
                a->arrived_ = false;
                a->ClearCorners();
                Halt(a);
            } else if (!a->arrived_ && a->stoppingDistance > 0 && a->RemainingWithin(a->stoppingDistance)) {
                a->arrived_ = true;
                Halt(a);
            }
        }
        a->stamp_ = t->changeStamp();
    }
}

}  // namespace nb
