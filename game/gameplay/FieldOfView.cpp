#include "game/gameplay/FieldOfView.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldVisitor.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/MeshRenderer.h"
#include "game/gameplay/Enemy.h"

namespace {
// Angle in degrees between two vectors; 0 when either is (nearly) zero.
float AngleBetween(Vector3 from, Vector3 to) {
    double denom =
        std::sqrt(static_cast<double>(from.sqrMagnitude()) * static_cast<double>(to.sqrMagnitude()));
    if (denom < 1e-15) return 0.0f;
    double c = std::clamp(static_cast<double>(Vector3::Dot(from, to)) / denom, -1.0, 1.0);
    return static_cast<float>(std::acos(c) * 180.0 / 3.14159265358979323846);
}
bool IsZero(Vector3 v) {
    return v.sqrMagnitude() < 1e-10f;
}
}  // namespace

void FieldOfView::Fields(FieldVisitor& v) {
    v("alertColor", alertColor);
    v("viewRadius", viewRadius);
    v("viewAngle", viewAngle);
    v("targetMask", targetMask);
    v("obstacleMask", obstacleMask);
    v("meshResolution", meshResolution);
    v("edgeResolveIterations", edgeResolveIterations);
    v("edgeDstThreshold", edgeDstThreshold);
}

void FieldOfView::Start() {
    Transform* parent = transform()->parent();
    enemyScript = parent ? parent->GetComponent<Enemy>() : nullptr;
    if (!enemyScript)
        Debug::LogError("FieldOfView '" + gameObject()->name +
                        "': the cone must be a direct child of a guard's body (an object with an Enemy)");
    if (auto* r = GetComponent<MeshRenderer>()) {
        lightMat = r->material();
        defaultColor = lightMat->GetColor(kColorProperty);
    }
    viewMeshFilter = GetComponent<MeshFilter>();
    viewMesh = std::make_shared<Mesh>();
    viewMesh->name = "View Mesh";
    if (viewMeshFilter) viewMeshFilter->SetMesh(viewMesh);
    StartRoutine(FindTargetsWithDelay(kDetectionDelay));
}

void FieldOfView::LateUpdate() {
    DrawFieldOfView();
}

Routine FieldOfView::FindTargetsWithDelay(float delay) {
    for (;;) {
        co_await WaitForSeconds{delay};
        FindVisibleTargets();
    }
}

void FieldOfView::SetLightColor(Color c) {
    if (lightMat) lightMat->SetColor(kColorProperty, c);
}

void FieldOfView::FindVisibleTargets() {
    visibleTargets.clear();
    const Vector3 o = transform()->position();
    const Vector3 forward = transform()->forward();
    for (Collider* c : Physics::OverlapSphere(o, viewRadius, targetMask)) {
        if (!c) continue;
        GameObject* target = c->gameObject();
        Vector3 toTarget = target->transform()->position() - o;
        float dist = toTarget.magnitude();
        Vector3 dir = dist > 1e-5f ? toTarget / dist : Vector3::zero();
        if (!(AngleBetween(forward, dir) < viewAngle / 2)) continue;
        // A zero-length ray hits nothing: a target standing on the eye is seen.
        if (dist > 1e-5f && Physics::Raycast(o, dir, dist, obstacleMask)) continue;
        SetLightColor(alertColor);
        justSawPlayer = true;
        visibleTargets.emplace_back(target);
    }
    if (!visibleTargets.empty()) {
        if (enemyScript) {
            enemyScript->ShootPlayer();
            // The guard may have been taken down by the shot's side effects; only a live one turns.
            if (enemyScript && visibleTargets.front())
                enemyScript->StartRoutine(enemyScript->RotateTowardsPlayer(visibleTargets.front()));
        }
    } else if (justSawPlayer) {
        justSawPlayer = false;
        if (enemyScript) enemyScript->StartChasingPlayer();
        SetLightColor(defaultColor);
    }
}

Vector3 FieldOfView::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
    if (!angleIsGlobal) angleInDegrees += transform()->eulerAngles().y;
    float a = angleInDegrees * Mathf::Deg2Rad;
    return {std::sin(a), 0.0f, std::cos(a)};
}

ViewCastInfo FieldOfView::ViewCast(float globalAngle) const {
    ++lastRayCount_;
    Vector3 dir = DirFromAngle(globalAngle, true);
    Vector3 o = transform()->position();
    RaycastHit hit;
    if (Physics::Raycast(o, dir, hit, viewRadius, obstacleMask))
        return {true, hit.point, hit.distance, globalAngle};
    return {false, o + dir * viewRadius, viewRadius, globalAngle};
}

EdgeInfo FieldOfView::FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast) const {
    float lo = minViewCast.angle;
    float hi = maxViewCast.angle;
    EdgeInfo edge;
    for (int i = 0; i < edgeResolveIterations; ++i) {
        float mid = (lo + hi) / 2;
        ViewCastInfo c = ViewCast(mid);
        bool nearSide = c.hit == minViewCast.hit && std::fabs(minViewCast.dst - c.dst) <= edgeDstThreshold;
        if (nearSide) {
            lo = mid;
            edge.pointA = c.point;
        } else {
            hi = mid;
            edge.pointB = c.point;
        }
    }
    return edge;
}

void FieldOfView::DrawFieldOfView() {
    const Transform* t = transform();
    MeshKey key{
        viewMesh.get(), t->position(), t->rotation(),  t->lossyScale(),  Physics::ShapesVersion(obstacleMask),
        viewRadius,     viewAngle,     meshResolution, edgeDstThreshold, edgeResolveIterations,
        obstacleMask};
    if (built_ && key == builtFor_) return;
    RebuildFieldOfViewMesh();
    builtFor_ = key;
    built_ = viewMesh != nullptr;
}

void FieldOfView::RebuildFieldOfViewMesh() {
    ++rebuildCount_;
    lastRayCount_ = 0;
    if (!viewMesh) return;
    // A cone too narrow for one step draws nothing rather than dividing by zero.
    int steps = Mathf::RoundToInt(viewAngle * meshResolution);
    viewMesh->Clear();
    if (steps < 1 || !(viewRadius > 0)) return;
    float stepAngle = viewAngle / static_cast<float>(steps);
    float baseAngle = transform()->eulerAngles().y - viewAngle / 2;

    points_.clear();
    ViewCastInfo old{false, Vector3::zero(), 0, 0};
    for (int i = 0; i <= steps; ++i) {
        ViewCastInfo now = ViewCast(baseAngle + stepAngle * static_cast<float>(i));
        if (i > 0) {
            bool edgeDstExceeded = std::fabs(old.dst - now.dst) > edgeDstThreshold;
            if (old.hit != now.hit || (old.hit && now.hit && edgeDstExceeded)) {
                EdgeInfo edge = FindEdge(old, now);
                if (!IsZero(edge.pointA)) points_.push_back(edge.pointA);
                if (!IsZero(edge.pointB)) points_.push_back(edge.pointB);
            }
        }
        points_.push_back(now.point);
        old = now;
    }

    const Transform* t = transform();
    std::vector<Vector3>& verts = viewMesh->vertices;
    verts.reserve(points_.size() + 1);
    verts.push_back(Vector3::zero());
    for (const Vector3& p : points_) verts.push_back(t->InverseTransformPoint(p));
    int n = static_cast<int>(verts.size());
    std::vector<int> tris;
    tris.reserve(static_cast<size_t>(std::max(0, n - 2)) * 3);
    for (int k = 0; k <= n - 3; ++k) {
        tris.push_back(0);
        tris.push_back(k + 1);
        tris.push_back(k + 2);
    }
    viewMesh->SetTriangles(std::move(tris));
    viewMesh->RecalculateNormals();
}
