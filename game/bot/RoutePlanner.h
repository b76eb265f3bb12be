// Plans the character's way to a guard on the navigation mesh so that it stays out of the
// cones: routes are sampled every few tenths of a unit and every sample is tested against
// every cone (with margins for turning guards) and every shield zone. Behind the target is
// preferred to in front of it.
#pragma once

#include <vector>

#include "game/bot/BotSenses.h"

struct PlannedRoute {
    bool found = false;
    std::vector<Vector3> points;  // corners, start first
    float length = 0;             // world units
    bool fromBehind = false;      // goes round the target to its back
    float exposedAt = -1;         // distance along the route of the first sample a cone sees; -1 when none
};

class RoutePlanner {
public:
    // The margins the bot keeps from cones: world units past the radius, degrees past the edge.
    static constexpr float kRadiusMargin = 1.2f;
    static constexpr float kAngleMargin = 14.0f;
    static constexpr float kSampleStep = 0.3f;    // world units between route samples
    static constexpr float kDashRange = 2.4f;     // the character lunges at guards within 2.5
    static constexpr float kShieldMargin = 0.6f;  // kept from shield zones, world units
    static constexpr float kLookAhead = 0.5f;
    static constexpr float kBodyRadius =
        0.45f;  // the character's collider     // seconds a walking guard's cone is projected ahead

    explicit RoutePlanner(const BotSenses& senses) : s_(senses) {}

    // True when a cone (not `spare`'s, a guard of the senses this planner reads) sees the point, or
    // will once a walking guard looks the way it walks; the margins add to the standard ones.
    bool Exposed(Vector3 p, const SeenGuard* spare = nullptr, float extraRadius = 0,
                 float extraAngle = 0) const;
    // Out of every guard's sight whichever way it turns: beyond its cone's reach (plus
    // `margin`) or behind a wall from its eye. Cover in the proper sense.
    bool Hidden(Vector3 p, float margin = 1.0f) const;
    // The guards whose cones see the point now (no margins).
    std::vector<const SeenGuard*> Watchers(Vector3 p) const;
    // Inside a shield zone (other than the one `except` carries).
    bool InShield(Vector3 p, float margin = kShieldMargin, const SeenGuard* except = nullptr) const;
    // A shielded guard stands in its zone: touching it there only pushes the character back.
    bool Protected(const SeenGuard& g) const;
    // The straight lunge from the character to the guard stays out of every shield zone (a
    // zone on the way pushes the character back in front of the guard).
    bool LungeClear(const SeenGuard& g) const;

    // A route from the character to a guard: straight on the mesh, or round its cone to its
    // back when the straight one is seen. Exposure is measured over the whole route.
    // Without `detour` only the straight route is tried.
    PlannedRoute RouteTo(const SeenGuard& target, bool detour = true) const;
    // A route to a plain floor point (a tutorial step), exposure measured.
    PlannedRoute RouteToPoint(Vector3 goal) const;
    // A nearby floor point no cone sees, reachable without being seen; false when none.
    // Points hidden from every eye (Hidden) are taken before points merely outside the
    // cones as they face now.
    bool FindCover(Vector3 towards, Vector3& out) const;
    // The nearest floor point (by walking distance, at most `maxLength`) where none of
    // `watchers` can see the character whichever way it turns: behind a wall from its eye or
    // beyond its reach. False when there is none.
    bool FindEscape(const std::vector<const SeenGuard*>& watchers, float maxLength, Vector3& out,
                    float& length) const;
    // A nearby floor point out of every eye's sight (Hidden) that is also out of sight of
    // `spot` (behind a wall from it, or further than `reach`), reached without being seen;
    // the nearest by walking distance. Where guards run to after a kill. False when none.
    bool FindHideout(Vector3 spot, float reach, Vector3& out) const;
    bool RingPoint(float radius, int i, float reach, Vector3& out) const;
    // Does a cone other than `target`'s see the route before it reaches the target, or does
    // the route cross a shield zone? The target's own cone is left out.
    bool OthersSee(const std::vector<Vector3>& points, const SeenGuard& target) const;

    // Distance along the route of the first exposed sample from `from` on, -1 when none.
    float FirstExposure(const std::vector<Vector3>& points, const SeenGuard* target,
                        float from = kSampleStep) const;
    static Vector3 PointAlong(const std::vector<Vector3>& points, float distance);
    static float Length(const std::vector<Vector3>& points);
    static bool MeshPath(Vector3 from, Vector3 to, std::vector<Vector3>& corners);
    // Orders routes: clear ones by length, then exposed ones by how late they are seen.
    static float Rank(const PlannedRoute& r);

private:
    // The character's route through the waypoints in turn, measured against the target.
    PlannedRoute Through(const std::vector<Vector3>& waypoints, const SeenGuard& target) const;

    const BotSenses& s_;
};
