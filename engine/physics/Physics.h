// Queries and settings of the physics world (Box2D on the floor plane: world x, z are
// Box2D x, y). Rays are cast in the floor plane: the y of the origin and direction is
// ignored, except that a vertical direction asks for a pick (the collider under the point,
// highest top first). Ray casts hit triggers and skip colliders the origin is inside.
// The default mask is every layer but IgnoreRaycast.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Layers.h"

namespace nb {

class Collider;
class PhysicsWorld;
class RayGrid;

class Physics {
public:
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = INFINITY, uint32_t layerMask = Layers::DefaultRaycastLayers);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = INFINITY,
                        uint32_t layerMask = Layers::DefaultRaycastLayers);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITY,
                        uint32_t layerMask = Layers::DefaultRaycastLayers);
    // Every collider on the ray, nearest first, one hit per collider.
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = INFINITY,
                                              uint32_t layerMask = Layers::DefaultRaycastLayers);
    // The collider under a floor point with the highest top (ground included); hit.point.y is that top.
    static bool RaycastDown(Vector2 floorXZ, RaycastHit& hit,
                            uint32_t layerMask = Layers::DefaultRaycastLayers);
    // Every collider under a floor point, highest top first.
    static std::vector<RaycastHit> PickAll(Vector2 floorXZ,
                                           uint32_t layerMask = Layers::DefaultRaycastLayers);
    // Colliders whose footprint meets the disc of `radius` around centre (x, z), in creation order.
    static std::vector<Collider*> OverlapSphere(Vector3 centre, float radius,
                                                uint32_t layerMask = Layers::AllLayers);

    // Collision matrix: contacts (solid and trigger) between the two layers are ignored.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // Floors: colliders on these layers or with one of these tags lie under everything on the
    // plane. They never push (or hold) a body, but still report triggers and answer queries.
    // The game names its floors once at start-up; they outlast World::Reset.
    static void SetFloors(uint32_t layerMask, std::vector<std::string> tags);

    // Runs one physics step now (the frame loop does this after each FixedUpdate).
    static void Simulate(float step);
    // A number that changes whenever a collider on one of these layers is added, removed,
    // moved, reshaped or moved to another layer (as the physics world sees it at its last
    // sync). Equal numbers mean queries against those layers still give the same answers.
    static uint64_t ShapesVersion(uint32_t layerMask);
};

// Nearest-hit rays from one origin with one length and mask (a vision cone's fan), each
// answered exactly as Physics::Raycast(origin, direction, hit, maxDistance, layerMask) would,
// with the work every such call repeats (syncing the poses, the ray's reach, finding the walls'
// grid) done once. For rays cast in a row: no collider may change while a fan is in use.
class RayFan {
public:
    RayFan(const Vector3& origin, float maxDistance, uint32_t layerMask);
    bool Cast(const Vector3& direction, RaycastHit& hit) const;

private:
    PhysicsWorld* world_;
    Vector3 origin_;
    float maxDistance_, reach_ = 0;
    uint32_t mask_;
    const RayGrid* grid_ = nullptr;  // null: each ray goes the whole way through Raycast
    bool none_;                      // a length no ray can have: nothing is hit
};

}  // namespace nb
