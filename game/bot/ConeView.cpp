#include "game/bot/ConeView.h"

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
