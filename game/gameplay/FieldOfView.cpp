#include "game/gameplay/FieldOfView.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldVisitor.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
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
    // The mesh only ever feeds the drawing: with the null renderer nothing reads it, so it is
    // built on request (DrawFieldOfView) there. Sight itself never uses the mesh.
    if (Renderer::headless() && !buildFansHeadless_) return;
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
    Vector3 eye = transform()->position();
    return ViewCastFrom(RayFan(eye, viewRadius, obstacleMask), eye, globalAngle);
}

// Inlined into the mesh loop: a ViewCastInfo returned through memory was read back as one
// wide word right after narrower stores, a store-forwarding stall on every ray.
[[gnu::always_inline]] inline ViewCastInfo FieldOfView::ViewCastFrom(const RayFan& fan, Vector3 eye,
                                                                     float globalAngle) const {
    ++lastRayCount_;
    // DirFromAngle's direction, its two components kept as scalars: the free end below is
    // computed from them rather than from the vector the call took by reference, which the
    // compiler would reload as one wide word (another stall).
    float a = globalAngle * Mathf::Deg2Rad;
    const float dx = std::sin(a), dz = std::cos(a);
    RaycastHit hit;
    if (fan.Cast(Vector3{dx, 0.0f, dz}, hit)) return {true, hit.point, hit.distance, globalAngle};
    const float r = viewRadius;
    return {false, Vector3{eye.x + dx * r, eye.y + 0.0f * r, eye.z + dz * r}, r, globalAngle};
}

EdgeInfo FieldOfView::FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast) const {
    Vector3 eye = transform()->position();
    return FindEdgeFrom(RayFan(eye, viewRadius, obstacleMask), eye, minViewCast, maxViewCast);
}

EdgeInfo FieldOfView::FindEdgeFrom(const RayFan& fan, Vector3 eye, ViewCastInfo minViewCast,
                                   ViewCastInfo maxViewCast) const {
    float lo = minViewCast.angle;
    float hi = maxViewCast.angle;
    EdgeInfo edge;
    for (int i = 0; i < edgeResolveIterations; ++i) {
        float mid = (lo + hi) / 2;
        ViewCastInfo c = ViewCastFrom(fan, eye, mid);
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

namespace {
// World points near a transform's origin to its local space: the linear part of
// Transform::InverseTransformPoint (each level's inverse rotation, then its inverse scale, a
// zero scale giving 0) multiplied out once per mesh, applied to the offset from the origin.
class ToLocal {
public:
    explicit ToLocal(const Transform* t) : origin_(t->position()) {
        float a[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (; t; t = t->parent()) {
            // The level's map on offsets: row i of diag(1/s) * R^-1.
            Quaternion inv = t->localRotation().inverse();
            Vector3 s = t->localScale();
            Vector3 col[3] = {inv * Vector3{1, 0, 0}, inv * Vector3{0, 1, 0}, inv * Vector3{0, 0, 1}};
            float lin[3][3];
            for (int i = 0; i < 3; ++i) {
                float si = s[i] == 0.0f ? 0.0f : 1.0f / s[i];
                for (int j = 0; j < 3; ++j) lin[i][j] = col[j][i] * si;
            }
            float r[3][3];  // a * lin: the levels nearer the cone apply last
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    r[i][j] = a[i][0] * lin[0][j] + a[i][1] * lin[1][j] + a[i][2] * lin[2][j];
            std::copy(&r[0][0], &r[0][0] + 9, &a[0][0]);
        }
        std::copy(&a[0][0], &a[0][0] + 9, &m_[0][0]);
    }
    Vector3 operator()(Vector3 p) const {
        Vector3 d = p - origin_;
        return {m_[0][0] * d.x + m_[0][1] * d.y + m_[0][2] * d.z,
                m_[1][0] * d.x + m_[1][1] * d.y + m_[1][2] * d.z,
                m_[2][0] * d.x + m_[2][1] * d.y + m_[2][2] * d.z};
    }

private:
    Vector3 origin_;
    float m_[3][3];
};
}  // namespace

void FieldOfView::RebuildFieldOfViewMesh() {
    ++rebuildCount_;
    lastRayCount_ = 0;
    if (!viewMesh) return;
    // A cone too narrow for one step draws nothing rather than dividing by zero.
    int steps = Mathf::RoundToInt(viewAngle * meshResolution);
    std::vector<Vector3>& verts = viewMesh->vertices;
    std::vector<int>& tris = viewMesh->triangles;
    verts.clear();
    viewMesh->colors.clear();
    viewMesh->uv.clear();
    // The cone is drawn unlit: the renderer reads no normals, so none are kept.
    viewMesh->normals.clear();
    if (steps < 1 || !(viewRadius > 0)) {
        tris.clear();
        return;
    }
    const Transform* t = transform();
    const Vector3 eye = t->position();
    const RayFan fan(eye, viewRadius, obstacleMask);  // nothing moves while the fan is cast
    const ToLocal toLocal(t);
    float stepAngle = viewAngle / static_cast<float>(steps);
    float baseAngle = t->eulerAngles().y - viewAngle / 2;

    // The fan's points go straight into the mesh, the eye first; they are taken to the cone's
    // local space after the rays, in one pass.
    verts.push_back(Vector3::zero());
    ViewCastInfo old{false, Vector3::zero(), 0, 0};
    for (int i = 0; i <= steps; ++i) {
        ViewCastInfo now = ViewCastFrom(fan, eye, baseAngle + stepAngle * static_cast<float>(i));
        if (i > 0) {
            bool edgeDstExceeded = std::fabs(old.dst - now.dst) > edgeDstThreshold;
            if (old.hit != now.hit || (old.hit && now.hit && edgeDstExceeded)) {
                EdgeInfo edge = FindEdgeFrom(fan, eye, old, now);
                if (!IsZero(edge.pointA)) verts.push_back(edge.pointA);
                if (!IsZero(edge.pointB)) verts.push_back(edge.pointB);
            }
        }
        verts.push_back(now.point);
        old = now;
    }
    for (size_t k = 1; k < verts.size(); ++k) verts[k] = toLocal(verts[k]);

    // The fan's triangles depend on the vertex count alone: most rebuilds keep them.
    int n = static_cast<int>(verts.size());
    size_t want = static_cast<size_t>(std::max(0, n - 2)) * 3;
    if (tris.size() != want) {
        tris.resize(want);
        for (int k = 0; k <= n - 3; ++k) {
            tris[static_cast<size_t>(k) * 3] = 0;
            tris[static_cast<size_t>(k) * 3 + 1] = k + 1;
            tris[static_cast<size_t>(k) * 3 + 2] = k + 2;
        }
    }
}
