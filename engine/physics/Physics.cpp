/*
 * Forwards static calls to the one PhysicsWorld and holds no state of its own. The ray casts share
 * a single world routine that takes two output pointers: one for a single hit, one for a list,
 * with the unused one null. The downward query is built on the pick list instead.
 */
#include "engine/physics/Physics.h"

#include <utility>

#include "engine/physics/PhysicsWorld.h"

namespace nb {

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask) {
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, &hit, nullptr);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      uint32_t layerMask) {
    // The hit is filled and thrown away; only the yes or no is returned.
    RaycastHit h;
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, &h, nullptr);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
    return PhysicsWorld::Get().Raycast(ray.origin, ray.direction, maxDistance, layerMask, &hit, nullptr);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            uint32_t layerMask) {
    std::vector<RaycastHit> all;
    // The return value can be ignored, because a miss shows as an empty list.
    PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, nullptr, &all);
    return all;
}

bool Physics::RaycastDown(Vector2 floorXZ, RaycastHit& hit, uint32_t layerMask) {
    // The list comes highest top first, so its front is the answer. With nothing under the point,
    // hit keeps whatever the caller had in it.
    auto hits = PickAll(floorXZ, layerMask);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

std::vector<RaycastHit> Physics::PickAll(Vector2 floorXZ, uint32_t layerMask) {
    return PhysicsWorld::Get().Pick(floorXZ, layerMask, INFINITY, -INFINITY, true);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 centre, float radius, uint32_t layerMask) {
    // The centre's y is dropped, so this tests a disc on the floor plane: a collider far above or
    // below the centre can still be returned.
    return PhysicsWorld::Get().OverlapCircle({centre.x, centre.z}, radius, layerMask);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    PhysicsWorld::Get().SetIgnore(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    return PhysicsWorld::Get().Ignored(layerA, layerB);
}

void Physics::SetFloors(uint32_t layerMask, std::vector<std::string> tags) {
    // The tags were taken by value, so they can be moved on without another copy.
    PhysicsWorld::Get().SetFloors(layerMask, std::move(tags));
}

uint64_t Physics::ShapesVersion(uint32_t layerMask) {
    return PhysicsWorld::Get().ShapesVersion(layerMask);
}

void Physics::Simulate(float step) {
    PhysicsWorld::Get().Step(step);
}

}  // namespace nb
