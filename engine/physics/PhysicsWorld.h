// Internal to engine/physics: owns the Box2D world, one body per collider-owning object,
// the trigger pairs, and the frame system that steps it all. Bodies, poses and the step are in
// PhysicsWorld.cpp, trigger pairs and their delivery in PhysicsTriggers.cpp, queries in
// PhysicsQueries.cpp. Game code uses Physics, the colliders and Rigidbody instead.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

class b2World;
class b2Body;
class b2Fixture;

namespace nb {

class Collider;
class Rigidbody;

class PhysicsWorld {
public:
    static PhysicsWorld& Get();

    void Register(Collider* c);
    void Unregister(Collider* c);
    void Register(Rigidbody* rb);
    void Unregister(Rigidbody* rb);
    bool IsRegistered(const Collider* c) const { return colliders_.count(c) != 0; }

    void Step(float dt);

    // Queries (see Physics.h).
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t mask,
                 RaycastHit* nearest, std::vector<RaycastHit>* all);
    std::vector<RaycastHit> Pick(Vector2 p, uint32_t mask, float belowY, float aboveY, bool downwards);
    std::vector<Collider*> OverlapCircle(Vector2 c, float r, uint32_t mask);

    // Nearest-hit rays answered by a layer grid rather than the tree, since the start.
    uint64_t gridRayCount() const { return gridRays_; }

    // See Physics::ShapesVersion; syncs the poses first, as a query would.
    uint64_t ShapesVersion(uint32_t mask);

    void SetFloors(uint32_t layerMask, std::vector<std::string> tags);
    void SetIgnore(int a, int b, bool ignore);
    bool Ignored(int a, int b) const;

    // Rigidbody access to its body (null while it has none).
    b2Body* BodyOf(const Rigidbody* rb) const;
    void Clear();

private:
    PhysicsWorld();
    struct BodyEntry;
    struct ColliderEntry {
        Collider* collider = nullptr;
        Ref<Collider> ref;
        BodyEntry* body = nullptr;
        std::vector<b2Fixture*> fixtures;
        uint64_t id = 0;                    // the collider's instance id: orders its trigger pairs
        uint64_t shapeKey = 0;              // the key of the inputs the fixtures were built from
        Collider::ShapeInputs shapeInputs;  // what shapeKey is found from
        bool keyKnown = false;              // whether shapeKey has been worked out yet
        uint64_t poseStamp = 0;             // transform stamp the fixtures were built at
        int layer = 0;
        bool sensor = false;
    };
    struct BodyEntry {
        GameObject* go = nullptr;
        Ref<GameObject> ref;
        b2Body* body = nullptr;
        std::vector<ColliderEntry*> colliders;
        Rigidbody* rb = nullptr;
        uint64_t stamp = ~0ull;  // transform stamp last pushed to or written from Box2D
        float angle = 0;         // Box2D angle the fixtures are expressed against
    };
    // A trigger pair: the colliders' instance ids, lower first, and the two colliders in that order.
    struct Pair {
        uint64_t ia = 0, ib = 0;
        Ref<Collider> a, b;
        bool operator<(const Pair& o) const { return ia != o.ia ? ia < o.ia : ib < o.ib; }
    };
    // One collider in a step's pair search: its fixtures' box on the plane and what the pair
    // rules read of it, fetched once per step rather than once per neighbour.
    struct SweepItem {
        float loX, loY, hiX, hiY;
        ColliderEntry* entry;
        bool sensor;
        bool rbKnown;  // rb is read on first need
        Rigidbody* rb;
    };

    // The object's body entry, made if needed (static; `rb` is the Rigidbody about to own it).
    BodyEntry* EnsureBody(GameObject* go, const Rigidbody* rb = nullptr);
    void ReleaseBodyIfEmpty(BodyEntry* e);
    void BuildFixtures(ColliderEntry& ce);
    void DestroyFixtures(ColliderEntry& ce);
    // Body type, damping and mass from the Rigidbody; `massJustReset` when the body's last
    // change was a ResetMassData of Box2D's own (making or destroying a fixture).
    void SyncBodyType(BodyEntry& e, bool massJustReset = false);
    void PushPose(BodyEntry& e);
    void SyncShapes();
    // Whether the collider's ShapeKey differs from the one its fixtures were built with.
    bool ShapeChanged(ColliderEntry& ce);
    void SyncPoses();
    void SyncForQuery();
    void WriteBack();
    // Trigger pairs (PhysicsTriggers.cpp). Fills found_ with this step's pairs, in id order.
    void FindTriggerPairs();
    bool Touches(SweepItem& a, SweepItem& b);
    void DeliverTriggerEvents();    // Enter/Stay/Exit of this step, after Box2D has finished
    void EndContacts(Collider* c);  // a collider leaves: Exit to whoever is still there
    void Deliver(int kind, Collider* self, Collider* other);
    bool Overlap(const ColliderEntry& a, const ColliderEntry& b) const;
    // Length a ray from `origin` needs to cross every collider (an infinite ray is clamped to it).
    float QueryReach(Vector2 origin);
    // min(maxDistance, QueryReach(origin)), without the square root for a ray that ends short.
    float RayReach(Vector2 origin, float maxDistance);

    // Floors lie under everything on the plane: they never push, but still report triggers.
    bool Floorish(const Collider* c) const;

    void EnsureSystem();
    World::SystemSlot system_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<class ContactFilterImpl> filter_;
    std::unordered_map<const Collider*, ColliderEntry> colliders_;
    std::unordered_map<uint64_t, BodyEntry> bodies_;  // by GameObject instance id
    std::vector<Pair> touching_;                      // pairs of the last step, in id order
    // Scratch of the pair search, kept between steps for its capacity.
    std::vector<SweepItem> sweep_;
    std::vector<size_t> active_;
    std::vector<std::pair<ColliderEntry*, ColliderEntry*>> found_;
    // Map nodes of entries that have gone, kept for the next ones (see EraseKeeping).
    std::vector<std::unordered_map<const Collider*, ColliderEntry>::node_type> spareColliders_;
    std::vector<std::unordered_map<uint64_t, BodyEntry>::node_type> spareBodies_;
    std::vector<ColliderShape> shapes_;  // BuildFixtures' scratch
    uint32_t ignore_[32] = {};
    uint32_t floorLayers_ = 0;  // see Physics::SetFloors
    std::vector<std::string> floorTags_;
    bool inStep_ = false;
    bool boundsDirty_ = true;
    Vector2 boundsLo_, boundsHi_;
    int64_t syncedFrame_ = -1;        // frame whose poses queries last pushed
    std::vector<Collider*> fresh_;    // registered since that sync (see SyncForQuery)
    uint64_t layerVersion_[32] = {};  // bumped by every change to a collider on the layer
    uint64_t shapesEpoch_ = 0;        // bumped with any layer's version
    void Touch(int layer) {
        if (layer >= 0 && layer < 32) ++layerVersion_[layer];
        ++shapesEpoch_;
    }
    void TouchBody(const BodyEntry& e);
    // Nearest-hit rays against a set of layers whose shapes have stayed put get a grid of
    // their own (PhysicsQueries.cpp); the tree serves the rest.
    struct RayGridEntry {
        uint64_t version = ~0ull;  // ShapesVersion of the mask when last seen
        uint64_t epoch = ~0ull;    // shapesEpoch_ when the version was last read
        int queries = 0;           // queries seen at that version
        std::shared_ptr<class RayGrid> grid;
    };
    std::unordered_map<uint32_t, RayGridEntry> rayGrids_;
    uint32_t lastGridMask_ = 0;
    uint64_t gridRays_ = 0;
    RayGridEntry* lastGrid_ = nullptr;  // the entry of lastGridMask_ (map nodes do not move)
    const class RayGrid* GridFor(uint32_t mask);
    // The grid GridFor would answer with, if it is built and current; counts no query.
    const class RayGrid* BuiltGrid(uint32_t mask);
    // The nearest hit of a ray through a grid; d is the direction on the plane, len its length.
    bool GridRay(const RayGrid& grid, const Vector3& origin, Vector2 d, float len, float reach,
                 RaycastHit* nearest);
    friend class ContactFilterImpl;
    friend class RayFan;
};

}  // namespace nb
