/*
 * Tests points on a level against the guards' view cones and shield zones and returns one issue
 * per hit. ConeOf turns a guard into a ConeView, and both checks query that with the same margins,
 * so start and keys are judged alike. Nothing is changed on the level, and an empty result means
 * no issue was found.
 */
#include "game/tools/LevelFairness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/physics/SphereCollider.h"
#include "game/bot/ConeView.h"
#include "game/gameplay/FieldOfView.h"

namespace {

// Returns false for a guard without an enabled FieldOfView; the checks then treat it as seeing
// nothing.
bool ConeOf(GameObject* guard, ConeView& cone) {
    auto* fov = guard->GetComponentInChildren<FieldOfView>();
    if (!fov || !fov->isActiveAndEnabled()) return false;
    cone.eye = fov->transform()->position();
    Vector3 f = fov->transform()->forward();
    // The facing is flattened to the floor, so a tilted guard still gets a level cone.
    cone.forward = Vector3{f.x, 0, f.z}.normalized();
    cone.radius = fov->viewRadius;
    cone.angle = fov->viewAngle;
    cone.obstacleMask = fov->obstacleMask;
    return true;
}

std::string Units(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

}  // namespace

std::vector<FairnessIssue> LevelFairness::CheckStartUnseen(Vector3 start,
                                                           const std::vector<GameObject*>& guards) {
    std::vector<FairnessIssue> out;
    for (GameObject* g : guards) {
        ConeView cone;
        if (!ConeOf(g, cone)) continue;
        if (cone.Sees(start, kConeMargin, kAngleMargin))
            out.push_back({g, "its cone sees the player's start (" +
                                  Units(Vector3::Distance(cone.eye, start)) + " units away)"});
    }
    return out;
}

std::vector<FairnessIssue> LevelFairness::CheckKeysUncovered(const std::vector<GameObject*>& keys,
                                                             const std::vector<GameObject*>& guards) {
    std::vector<FairnessIssue> out;
    // Gathered once for all keys. Just the direct children of a guard are searched, and a
    // switched-off shield does not count.
    std::vector<GameObject*> zones;
    for (GameObject* g : guards)
        for (Transform* c : g->transform()->children())
            if (c->gameObject()->CompareTag("Shield") && c->gameObject()->activeInHierarchy())
                zones.push_back(c->gameObject());
    for (GameObject* k : keys) {
        Vector3 p = k->transform()->position();
        for (GameObject* g : guards) {
            ConeView cone;
            if (ConeOf(g, cone) && cone.Sees(p, kConeMargin, kAngleMargin)) {
                out.push_back({k, "lies in the cone of " + g->transform()->GetPath()});
                // One cone is enough to report a key. The zone loop still runs, so a key can give
                // up to two issues.
                break;
            }
        }
        for (GameObject* z : zones) {
            auto* sphere = z->GetComponent<SphereCollider>();
            Vector3 s = z->transform()->lossyScale();
            // The larger floor scale is used, so a stretched zone is measured by its widest side.
            // Radius 0.5 at scale 3 gives 1.5, and with the 0.45 added below a key 1.9 units away
            // is reported while one at 2.0 is not. Height plays no part.
            float r = (sphere ? sphere->radius : 0.5f) * std::max(std::fabs(s.x), std::fabs(s.z));
            Vector3 d = p - z->transform()->position();
            if (std::sqrt(d.x * d.x + d.z * d.z) < r + 0.45f) {
                out.push_back({k, "lies in the shield zone of " + z->transform()->parent()->GetPath()});
                break;
            }
        }
    }
    return out;
}
