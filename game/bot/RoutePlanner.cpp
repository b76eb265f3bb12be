/*
 * Answers the bot's questions about where it can walk unseen, working on one BotSenses snapshot.
 * Point tests for cones, walls and shield zones form the base; routes are navigation mesh paths
 * sampled at fixed steps through those tests, and the searches for a way round, cover, hideout or
 * escape compare such routes. Distances are measured on the floor plane, ignoring height. Guards
 * are told apart by address, so a target handed in must be an element of the snapshot's own guard
 * list, not a copy.
 */
#include "game/bot/RoutePlanner.h"

#include <algorithm>
#include <cmath>

#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"

namespace {
Vector3 Flat(Vector3 v) {
    return {v.x, 0, v.z};
}
float FlatDistance(Vector3 a, Vector3 b) {
    return Flat(a - b).magnitude();
}
}  // namespace

// Tests the point against each cone as it stands and, for a walking guard, against a second cone
// moved ahead along its velocity. `spare` leaves one guard out of both tests.
bool RoutePlanner::Exposed(Vector3 p, const SeenGuard* spare, float extraRadius, float extraAngle) const {
    for (const SeenGuard& g : s_.guards) {
        if (!g.hasCone || &g == spare) continue;
        if (g.cone.Sees(p, kRadiusMargin + extraRadius, kAngleMargin + extraAngle)) return true;
        // A walking guard soon looks where it is going, from a little further on.
        float speed = g.velocity.magnitude();
        // The threshold also keeps the division by speed below away from zero.
        if (speed > 0.5f) {
            ConeView ahead = g.cone;
            ahead.eye = g.cone.eye + g.velocity * kLookAhead;
            ahead.forward = g.velocity / speed;
            if (ahead.Sees(p, kRadiusMargin * 0.5f + extraRadius, kAngleMargin * 0.5f + extraAngle))
                return true;
        }
    }
    return false;
}

// Stricter than Exposed about facing: a guard within reach with a free line to the point spoils it
// even with its back turned, since it may turn round. With no cones about, every point is hidden.
bool RoutePlanner::Hidden(Vector3 p, float margin) const {
    for (const SeenGuard& g : s_.guards) {
        if (!g.hasCone) continue;
        Vector3 d = Flat(p - g.cone.eye);
        float dist = d.magnitude();
        if (dist > g.cone.radius + margin) continue;
        if (dist < 1e-4f || !Physics::Raycast(g.cone.eye, d / dist, dist, g.cone.obstacleMask)) return false;
    }
    return true;
}

// Ignores the target's own cone and carried zone for the whole walk, where FirstExposure spares
// the cone only near the target. Sampling begins one step out, so the starting point is not
// tested.
bool RoutePlanner::OthersSee(const std::vector<Vector3>& points, const SeenGuard& target) const {
    float len = Length(points);
    for (float d = kSampleStep; d <= len + 1e-3f; d += kSampleStep) {
        Vector3 p = PointAlong(points, d);
        if (FlatDistance(p, target.position) < 0.5f) break;
        if (Exposed(p, &target) || InShield(p, kShieldMargin, &target)) return true;
    }
    return false;
}

// Judges the cones as they face now, with no look-ahead and no angle margin. The pointers lead
// into the snapshot's guard list and are good only as long as that list is unchanged.
std::vector<const SeenGuard*> RoutePlanner::Watchers(Vector3 p) const {
    std::vector<const SeenGuard*> out;
    for (const SeenGuard& g : s_.guards)
        if (g.hasCone && g.cone.Sees(p, 0.45f, 0)) out.push_back(&g);
    return out;
}

bool RoutePlanner::InShield(Vector3 p, float margin, const SeenGuard* except) const {
    for (const SeenShield& z : s_.shields) {
        // Skips only zones carried by `except`; a zone without an owner still counts.
        if (except && z.owner && z.owner == except->body) continue;
        if (FlatDistance(p, z.centre) < z.radius + margin) return true;
    }
    return false;
}

bool RoutePlanner::Protected(const SeenGuard& g) const {
    if (g.tag != "EnemyShield") return false;
    // A zone the guard carries with it is always around it: the lunge from outside the zone
    // is the way in, so only a zone the guard stands in but does not carry protects it.
    for (const SeenShield& z : s_.shields) {
        if (z.owner && z.owner == g.body) continue;
        if (FlatDistance(g.position, z.centre) < z.radius + 0.9f) return true;
    }
    return false;
}

// Finds the point of the straight line from player to guard that is nearest each zone's centre.
// With the player at (0, 0), the guard at (4, 0) and a centre at (1, 1), t is 4 / 16 = 0.25, the
// nearest point is (1, 0) and the gap is 1. Unlike Protected, it also counts zones the guard
// carries.
bool RoutePlanner::LungeClear(const SeenGuard& g) const {
    Vector3 a = Flat(s_.player), b = Flat(g.position);
    Vector3 ab = b - a;
    float len2 = Vector3::Dot(ab, ab);
    for (const SeenShield& z : s_.shields) {
        Vector3 c = Flat(z.centre);
        // With player and guard on the same spot the line has no length, so t falls back to 0
        // instead of dividing by zero.
        float t = len2 > 1e-8f ? std::clamp(Vector3::Dot(c - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        if (FlatDistance(a + ab * t, c) < z.radius + kBodyRadius) return false;
    }
    return true;
}

float RoutePlanner::Length(const std::vector<Vector3>& points) {
    float d = 0;
    for (size_t i = 1; i < points.size(); ++i) d += FlatDistance(points[i - 1], points[i]);
    return d;
}

// Walks the segments, using up the distance: with legs of 3 and 4, distance 5 lies 2 into the
// second leg, halfway along it. A distance past the end gives the last point, and an empty path
// gives the origin.
Vector3 RoutePlanner::PointAlong(const std::vector<Vector3>& points, float distance) {
    if (points.empty()) return {};
    for (size_t i = 1; i < points.size(); ++i) {
        float seg = FlatDistance(points[i - 1], points[i]);
        if (distance <= seg && seg > 1e-6f) return Vector3::Lerp(points[i - 1], points[i], distance / seg);
        distance -= seg;
    }
    return points.back();
}

bool RoutePlanner::MeshPath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) {
    NavMeshPath path;
    if (!NavMesh::CalculatePath(from, to, path) || path.corners.empty()) return false;
    // Only an invalid path is refused, so callers should not take the last corner to be exactly
    // `to`. On failure `corners` keeps its old content.
    if (path.status == NavMeshPathStatus::PathInvalid) return false;
    corners = path.corners;
    return true;
}

// Returns the distance along the path of the first sample that is seen or inside a shield zone, or
// -1 when no sample is. The result is only as fine as kSampleStep.
float RoutePlanner::FirstExposure(const std::vector<Vector3>& points, const SeenGuard* target,
                                  float from) const {
    float len = Length(points);
    for (float d = from; d <= len + 1e-3f; d += kSampleStep) {
        Vector3 p = PointAlong(points, d);
        // Within lunge range of the target its own cone no longer matters: the lunge takes
        // 0.2 s and ends the guard.
        bool spareTarget = target && FlatDistance(p, target->position) < kDashRange;
        if (Exposed(p, spareTarget ? target : nullptr)) return d;
        // The target's carried zones are exempt along the whole path; other zones are forgiven
        // only in the last half unit before the target.
        if (InShield(p, kShieldMargin, target) && !(target && FlatDistance(p, target->position) < 0.5f))
            return d;
    }
    return -1;
}

PlannedRoute RoutePlanner::RouteToPoint(Vector3 goal) const {
    PlannedRoute r;
    if (!MeshPath(s_.player, goal, r.points)) return r;
    r.found = true;
    r.length = Length(r.points);
    r.exposedAt = FirstExposure(r.points, nullptr);
    return r;
}

// Lower is better. A clear route of 40 ranks 40. A route of 12 seen at 5 ranks 1007 and one seen
// at 9 ranks 1003, so what counts among exposed routes is the length left after the first
// sighting.
float RoutePlanner::Rank(const PlannedRoute& r) {
    if (!r.found) return 1e9f;
    // A clear route beats any exposed one; among exposed ones, the later the better.
    return r.exposedAt < 0 ? r.length : 1000.0f + r.length - r.exposedAt;
}

PlannedRoute RoutePlanner::Through(const std::vector<Vector3>& waypoints, const SeenGuard& target) const {
    PlannedRoute r;
    Vector3 from = s_.player;
    r.points.push_back(from);
    for (const Vector3& w : waypoints) {
        std::vector<Vector3> leg;
        if (!MeshPath(from, w, leg) || leg.empty()) return PlannedRoute{};
        // The first corner of a leg repeats the end of the previous one, so it is dropped. The
        // next leg starts from where this one really ended.
        r.points.insert(r.points.end(), leg.begin() + 1, leg.end());
        from = leg.back();
    }
    r.found = true;
    r.length = Length(r.points);
    r.exposedAt = FirstExposure(r.points, &target);
    return r;
}

// Tries the direct way, then a shortest-path search round the cone, then a single detour through
// the point behind the guard. The result can still be exposed or not found, so callers must check
// `found` and `exposedAt`.
PlannedRoute RoutePlanner::RouteTo(const SeenGuard& target, bool detour) const {
    PlannedRoute best = Through({target.position}, target);
    // A straight route that is clear to the lunge point is the best there is.
    if (best.found && best.exposedAt < 0) return best;
    // A guard without a cone has no back to reach, and a caller that declines the detour gets the
    // direct route even if it is seen.
    if (!target.hasCone || !detour) return best;

    auto onMesh = [](Vector3 p, Vector3& out) {
        NavMeshHit hit;
        if (!NavMesh::SamplePosition(p, hit, 1.5f)) return false;
        out = hit.position;
        return true;
    };
    auto consider = [&](std::vector<Vector3> waypoints) {
        waypoints.push_back(target.position);
        PlannedRoute r = Through(waypoints, target);
        r.fromBehind = true;
        if (Rank(r) < Rank(best)) best = r;
    };
    // Round the cone: a shortest way over waypoints on a ring just past the cone's reach and
    // a point behind the guard, using only legs no cone sees.
    std::vector<Vector3> nodes{s_.player};
    Vector3 behind{};
    bool haveBehind = onMesh(target.position - target.cone.forward * (kDashRange + 0.3f), behind);
    if (haveBehind) nodes.push_back(behind);
    const float reach = target.cone.radius + kRadiusMargin + 0.4f;
    for (int i = 0; i < 12; ++i) {
        Quaternion q = Quaternion::AngleAxis(30.0f * static_cast<float>(i), Vector3::up());
        Vector3 want = target.position + (q * target.cone.forward) * reach, w;
        // Ring points clear the target's present reach by construction; this drops those that
        // another cone, a look-ahead cone or a shield zone covers, or that have no mesh nearby.
        if (!onMesh(want, w) || Exposed(w) || InShield(w)) continue;
        nodes.push_back(w);
    }
    nodes.push_back(target.position);
    // Node 0 is the player and the last node is the target. The backward walk that rebuilds the
    // route relies on this order.
    const size_t n = nodes.size(), goal = n - 1;
    std::vector<float> dist(n, 1e9f);
    std::vector<int> prev(n, -1);
    std::vector<std::vector<Vector3>> legTo(n);
    std::vector<bool> done(n, false);
    dist[0] = 0;
    for (size_t iter = 0; iter < n; ++iter) {
        // Dijkstra's step: take the nearest unfinished node that has been reached. u == n means
        // none is left, and arriving at the goal ends the search because no shorter way to it can
        // follow.
        size_t u = n;
        for (size_t i = 0; i < n; ++i)
            if (!done[i] && dist[i] < 1e8f && (u == n || dist[i] < dist[u])) u = i;
        if (u == n || u == goal) break;
        done[u] = true;
        for (size_t v = 1; v < n; ++v) {
            if (done[v] || v == u) continue;
            // A cheap bound first: the leg is at least the straight distance.
            if (dist[u] + FlatDistance(nodes[u], nodes[v]) >= dist[v]) continue;
            std::vector<Vector3> leg;
            if (!MeshPath(nodes[u], nodes[v], leg)) continue;
            float len = Length(leg);
            if (dist[u] + len >= dist[v]) continue;
            // Checked last because sampling a leg casts many rays. It starts at 0, so when another
            // guard already sees the player no leg can leave node 0, and the search falls through
            // to the simple detour below.
            if (FirstExposure(leg, &target, 0.0f) >= 0) continue;
            dist[v] = dist[u] + len;
            prev[v] = static_cast<int>(u);
            legTo[v] = std::move(leg);
        }
    }
    if (prev[goal] >= 0) {
        std::vector<size_t> chain;
        for (int v = static_cast<int>(goal); v > 0; v = prev[v]) chain.push_back(static_cast<size_t>(v));
        PlannedRoute r;
        r.points.push_back(s_.player);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            r.points.insert(r.points.end(), legTo[*it].begin() + 1, legTo[*it].end());
        r.found = true;
        r.fromBehind = true;
        r.length = Length(r.points);
        // Each leg was accepted only when clear, so the joined route needs no second sampling.
        r.exposedAt = -1;
        return r;
    }
    // This detour may be exposed; it replaces the direct route only when it ranks strictly better.
    if (haveBehind) consider({behind});
    return best;
}

// Picks a spot close by, preferring short ways and then nearness to `towards`. `out` is written
// only when a spot is found.
bool RoutePlanner::FindCover(Vector3 towards, Vector3& out) const {
    // Two passes: true cover first, then anywhere the cones do not reach as they face now.
    for (int pass = 0; pass < 2; ++pass) {
        float bestScore = 1e9f;
        bool found = false;
        const float rings[] = {1.2f, 2.4f, 3.6f, 4.8f};
        for (float radius : rings) {
            // Lets the 3.6 ring through and drops 4.8: the weaker kind of cover is not worth a
            // long walk.
            if (pass == 1 && radius > 3.7f) break;
            for (int i = 0; i < 16; ++i) {
                float a = static_cast<float>(i) * (360.0f / 16.0f) * Mathf::Deg2Rad;
                Vector3 c = s_.player + Vector3{std::sin(a), 0, std::cos(a)} * radius;
                NavMeshHit hit;
                if (!NavMesh::SamplePosition(c, hit, 0.5f)) continue;
                Vector3 p = hit.position;
                if (pass == 0 ? !Hidden(p) : Exposed(p, nullptr, 0.4f, 8.0f)) continue;
                if (InShield(p)) continue;
                std::vector<Vector3> way;
                if (!MeshPath(s_.player, p, way)) continue;
                float len = Length(way);
                // Rejects spots that are near in a straight line but far on foot: on the 2.4 ring
                // the way may be at most 4.32.
                if (len > radius * 1.8f) continue;
                // Being seen on the way out is expected; the way out should be short.
                float score = len * 2.0f + FlatDistance(p, towards);
                if (score < bestScore) {
                    bestScore = score;
                    out = p;
                    found = true;
                }
            }
            // Scores compete only within one ring; the first ring with a usable spot ends the
            // search.
            if (found) return true;
        }
    }
    return false;
}

// Looks for a place hidden from the cones and also out of sight of `spot`, either further than
// `reach` from it or behind a wall. Unlike FindCover, it demands that the way there is unseen too.
bool RoutePlanner::FindHideout(Vector3 spot, float reach, Vector3& out) const {
    uint32_t walls = 0;
    // Joins the wall layers of the guards. If no guard has a cone the mask stays 0, and only
    // distance can then hide a place from the spot.
    for (const SeenGuard& g : s_.guards) walls |= g.cone.obstacleMask;
    auto outOfSpotSight = [&](Vector3 p) {
        Vector3 d = Flat(p - spot);
        float dist = d.magnitude();
        if (dist > reach) return true;
        return dist > 1e-4f && walls && Physics::Raycast(spot, d / dist, dist, walls);
    };
    // A player already well placed is told to stay, so `out` may be the present position.
    if (Hidden(s_.player) && outOfSpotSight(s_.player)) {
        out = s_.player;
        return true;
    }
    float best = 1e9f;
    for (float radius = 1.2f; radius <= 6.0f + 1e-3f; radius += 1.2f) {
        for (int i = 0; i < 16; ++i) {
            Vector3 p;
            if (!RingPoint(radius, i, 0.5f, p)) continue;
            if (InShield(p) || !Hidden(p) || !outOfSpotSight(p)) continue;
            std::vector<Vector3> way;
            if (!MeshPath(s_.player, p, way)) continue;
            float len = Length(way);
            if (len > radius * 1.8f || len >= best || FirstExposure(way, nullptr) >= 0) continue;
            best = len;
            out = p;
        }
        if (best < 1e8f) return true;  // rings grow outwards: a later one is no nearer
    }
    return false;
}

// The i-th of 16 points on a ring of `radius` around the player, moved onto the mesh when
// the mesh lies within `reach` of it.
bool RoutePlanner::RingPoint(float radius, int i, float reach, Vector3& out) const {
    // Index 0 lies along +z and index 4, at 90 degrees, along +x.
    float a = static_cast<float>(i) * (360.0f / 16.0f) * Mathf::Deg2Rad;
    NavMeshHit hit;
    if (!NavMesh::SamplePosition(s_.player + Vector3{std::sin(a), 0, std::cos(a)} * radius, hit, reach))
        return false;
    out = hit.position;
    return true;
}

// Breaks the line of sight to the given watchers only; other guards are not considered, nor is
// exposure on the way.
bool RoutePlanner::FindEscape(const std::vector<const SeenGuard*>& watchers, float maxLength, Vector3& out,
                              float& length) const {
    // On failure `length` stays at this huge value and `out` is untouched.
    length = 1e9f;
    for (float radius = 0.8f; radius <= maxLength + 1e-3f; radius += 0.8f) {
        for (int i = 0; i < 16; ++i) {
            Vector3 p;
            if (!RingPoint(radius, i, 0.4f, p)) continue;
            if (InShield(p)) continue;
            bool clear = true;
            for (const SeenGuard* w : watchers) {
                Vector3 d = Flat(p - w->cone.eye);
                float dist = d.magnitude();
                // Beyond the watcher's reach a spot is good without a wall. Nearer in, only a wall
                // will do, whichever way the watcher faces.
                if (dist > w->cone.radius + 0.6f) continue;
                if (dist < 1e-4f || !Physics::Raycast(w->cone.eye, d / dist, dist, w->cone.obstacleMask)) {
                    clear = false;
                    break;
                }
            }
            if (!clear) continue;
            std::vector<Vector3> way;
            if (!MeshPath(s_.player, p, way)) continue;
            float len = Length(way);
            // The limit applies to the walked way, not to the ring, so a spot on a small ring can
            // still be refused for a long way round.
            if (len < length && len <= maxLength) {
                length = len;
                out = p;
            }
        }
        if (length < 1e8f) return true;  // rings grow outwards: a later one is no nearer
    }
    return false;
}
