#include "game/bot/ConeView.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"

namespace {
Vector3 Flat(Vector3 v) {
    return {v.x, 0, v.z};
}
}  // namespace

bool ConeView::Covers(Vector3 p, float radiusMargin, float angleMarginDeg) const {
    Vector3 d = Flat(p - eye);
    float dist = d.magnitude();
    if (dist > radius + radiusMargin) return false;
    // Right at the eye the angle is meaningless; the guard's own sight counts it as seen.
    if (dist < 1e-4f) return true;
    float cosAngle = Vector3::Dot(d / dist, Flat(forward).normalized());
    float half = std::min(180.0f, angle * 0.5f + angleMarginDeg);
    return cosAngle >= std::cos(half * Mathf::Deg2Rad);
}

bool ConeView::Sees(Vector3 p, float radiusMargin, float angleMarginDeg) const {
    if (!Covers(p, radiusMargin, angleMarginDeg)) return false;
    Vector3 d = Flat(p - eye);
    float dist = d.magnitude();
    if (dist < 1e-4f) return true;
    return !Physics::Raycast(eye, d / dist, dist, obstacleMask);
}

float ConeView::DistanceOutside(Vector3 p) const {
    Vector3 d = Flat(p - eye);
    float dist = d.magnitude();
    if (dist < 1e-4f) return 0;
    Vector3 f = Flat(forward).normalized();
    float half = std::min(180.0f, angle * 0.5f) * Mathf::Deg2Rad;
    float off = std::acos(std::clamp(Vector3::Dot(d / dist, f), -1.0f, 1.0f));
    if (off <= half) return std::max(0.0f, dist - radius);
    // Nearest point of either edge of the sector (a segment from the eye, `radius` long).
    float best = dist;
    for (float sign : {-1.0f, 1.0f}) {
        Vector3 e = Quaternion::AngleAxis(sign * half * Mathf::Rad2Deg, Vector3::up()) * f;
        float t = std::clamp(Vector3::Dot(d, e), 0.0f, radius);
        best = std::min(best, Flat(d - e * t).magnitude());
    }
    return best;
}
