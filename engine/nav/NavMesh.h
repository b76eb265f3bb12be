// The walkable area of a level, baked with Recast from its floor colliders carved by its
// walls (grown by the agent radius), and queried with Detour. Which tags are floor and which
// are wall, and the radius, come from the bake definition the game sets at start-up. Bakes are cached by a
// hash of the geometry, so a level is baked once however often it is spawned.
//
// One mesh is active at a time; agents walk on it. BuildFromScene() bakes and activates
// the mesh of the active level; agents also call it by themselves when the level the active
// mesh came from is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMeshHit.h"
#include "engine/nav/NavMeshPath.h"

class dtNavMesh;
class dtNavMeshQuery;
struct dtMeshTile;

namespace nb {

class GameObject;

class NavMesh {
public:
    // A convex footprint on the floor plane (world x, z) with its height range.
    struct Box {
        std::vector<Vector2> footprint;
        float yMin = 0, yMax = 0;
        // An axis-aligned box from its centre and size.
        static Box Axis(Vector3 centre, Vector3 size);
    };

    // What a scene bake takes from the scene: colliders on objects with a walkable tag are
    // floor, those with an obstacle tag are walls. The first walkable tag names the level's
    // main floor (the object whose loss makes the mesh stale).
    struct BakeDefinition {
        std::vector<std::string> walkableTags;
        std::vector<std::string> obstacleTags;
        float agentRadius = 0.5f;  // world units; BuildFromScene's radius when none is given
    };
    // Kept for the process (World::Reset leaves it); empty tags bake nothing from a scene.
    static void SetBakeDefinition(BakeDefinition definition);
    static const BakeDefinition& bakeDefinition();
    // An active object with a walkable tag is in the scene.
    static bool SceneHasFloor();

    // Null (with a logged reason) when the input has no walkable area.
    static std::shared_ptr<NavMesh> Bake(const std::vector<Box>& walkable, const std::vector<Box>& obstacles,
                                         float agentRadius);
    // Floors and walls among the active objects under `root` (root included).
    static std::shared_ptr<NavMesh> Bake(GameObject* root, float agentRadius);
    // Bakes the active objects of the scene and makes the result the active mesh.
    static std::shared_ptr<NavMesh> BuildFromScene();
    static std::shared_ptr<NavMesh> BuildFromScene(float agentRadius);

    static NavMesh* active();
    static std::shared_ptr<NavMesh> activeShared();
    static void SetActive(std::shared_ptr<NavMesh> mesh);
    // True when the active mesh was built from a scene whose floor is no longer there.
    static bool activeIsStale();
    static void ClearCache();
    static int bakeCount();  // bakes actually run (cache misses), for tests and tools

    // On the active mesh; false when there is none. A false return says why in hit.failure /
    // path.failure.
    static bool SamplePosition(Vector3 point, NavMeshHit& hit, float maxDistance);
    static bool CalculatePath(Vector3 from, Vector3 to, NavMeshPath& path);

    // On this mesh.
    bool Sample(Vector3 point, NavMeshHit& hit, float maxDistance) const;
    // The start must lie within kStartReach of the mesh; an end off the mesh goes to the nearest
    // point on it.
    bool FindPath(Vector3 from, Vector3 to, NavMeshPath& path) const;
    static constexpr float kStartReach = 2.0f;  // world units

    uint64_t hash() const { return hash_; }
    float agentRadius() const { return agentRadius_; }
    float floorY() const { return floorY_; }
    int polygonCount() const;

    // For the crowd (engine/nav only).
    dtNavMesh* detourMesh() const { return mesh_; }
    dtNavMeshQuery* query() const { return query_; }
    // Nearest polygon to a point on the plane within `reach` (world units); 0 when none.
    uint32_t Nearest(Vector3 p, float reach, Vector3& onMesh) const;
    // Nearest(p, 1e4) is certain to find a polygon: p lies within 1000 units of a mesh smaller
    // than 5000 units across that has a walkable polygon.
    bool NearestSurelyFound(Vector3 p) const;
    // A lower bound (world units) of the length along the corners FindPath(from, to) gives
    // (both ends included when it fails), without searching; NaN when none is at hand.
    float PathLengthAtLeast(Vector3 from, Vector3 to) const;

    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

private:
    NavMesh();
    friend class NavMeshBuilder;
    // Recent answers of Nearest and FindPath. Both depend only on the mesh, which never changes
    // once built, and on the x and z of the points asked about (and Nearest's reach): agents
    // ask again and again for the same destination, a standing agent for the same start, the
    // bot for the same routes. Kept only while the mesh is active.
    struct Memo;
    mutable std::unique_ptr<Memo> memo_;
    Memo& memo() const;
    uint32_t NearestUncached(Vector3 p, float reach, Vector3& onMesh, bool& wrote) const;
    bool FindPathUncached(Vector3 from, Vector3 to, NavMeshPath& path) const;
    // The nearest polygon among those the box of half-size `reach` around p lists, and its
    // squared distance on the plane; 0 when the box lists none.
    uint32_t NearestInBox(Vector3 p, float reach, Vector3& onMesh, float& dist2) const;
    // The same over a list of polygons in Detour's order.
    uint32_t NearestOf(const uint32_t* polys, int n, Vector3 p, Vector3& onMesh, float& dist2) const;
    static constexpr int kMaxListed = 512;  // polygons one box query lists at most
    void BuildGrid(Memo& m, const dtMeshTile* tile) const;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    uint64_t hash_ = 0;
    float agentRadius_ = 0;
    float floorY_ = 0;
    float halfHeight_ = 1;
    float bmin_[2] = {0, 0}, bmax_[2] = {0, 0};  // mesh bounds on the floor plane (x, z)
};

}  // namespace nb
