#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBox2D.h"
#include "engine/physics/PlanarMath.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace nb {

using physics_detail::ColliderOf;

namespace {
// Andrew's monotone chain; Box2D's own hull asserts on degenerate input, so the hull is checked here.
std::vector<Vector2> ConvexHull(std::vector<Vector2> p) {
    std::sort(p.begin(), p.end(),
              [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto cross = [](Vector2 o, Vector2 a, Vector2 b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Vector2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 1e-7f) --k;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 1e-7f) --k;
        h[k++] = p[i];
    }
    h.resize(k > 1 ? k - 1 : k);
    return h;
}

// Puts a new `key` into `map` as try_emplace would, in a spare node when there is one. A node
// goes in exactly where a freshly made one would, so the map's order (the step's) is the same.
template <class Map>
typename Map::iterator InsertNew(Map& map, std::vector<typename Map::node_type>& spare,
                                 const typename Map::key_type& key) {
    if (spare.empty()) return map.try_emplace(key).first;
    typename Map::node_type node = std::move(spare.back());
    spare.pop_back();
    node.key() = key;
    return map.insert(std::move(node)).position;
}

// Takes an entry out of `map` (unlinked as erase would) and keeps its node for InsertNew, the
// value reset but its `list` keeping its capacity. Objects activated and deactivated again and
// again, as pooled ones are, so allocate nothing here.
template <class Map, class List>
void EraseKeeping(Map& map, typename Map::iterator it, std::vector<typename Map::node_type>& spare,
                  List Map::mapped_type::*list) {
    constexpr size_t kSpareNodes = 16;
    typename Map::node_type node = map.extract(it);
    if (spare.size() >= kSpareNodes) return;
    typename Map::mapped_type& value = node.mapped();
    List keep = std::move(value.*list);
    keep.clear();
    value = {};
    value.*list = std::move(keep);
    spare.push_back(std::move(node));
}

float PolygonArea(const std::vector<Vector2>& h) {
    float a = 0;
    for (size_t i = 0; i < h.size(); ++i) {
        Vector2 p = h[i], q = h[(i + 1) % h.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a * 0.5f;
}

}  // namespace

class ContactFilterImpl : public b2ContactFilter {
public:
    explicit ContactFilterImpl(PhysicsWorld* w) : w_(w) {}
    // Solid contacts only; triggers are found by the world's own overlap pass, and floors
    // (which lie under everything on the plane) never push anything.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        if (a->IsSensor() || b->IsSensor()) return false;
        Collider* ca = ColliderOf(a);
        Collider* cb = ColliderOf(b);
        if (ca->gameObject() == cb->gameObject()) return false;
        if (w_->Ignored(ca->gameObject()->layer, cb->gameObject()->layer)) return false;
        return !w_->Floorish(ca) && !w_->Floorish(cb);
    }

private:
    PhysicsWorld* w_;
};

PhysicsWorld& PhysicsWorld::Get() {
    static PhysicsWorld* w = new PhysicsWorld();  // lives as long as the World it serves
    return *w;
}

PhysicsWorld::PhysicsWorld() {
    world_ = std::make_unique<b2World>(b2Vec2(0, 0));
    filter_ = std::make_unique<ContactFilterImpl>(this);
    world_->SetContactFilter(filter_.get());
    EnsureSystem();
    World::Get().AddResetHook([this] { Clear(); });
}

void PhysicsWorld::EnsureSystem() {
    // World::Reset removes the step; the next body brings it back.
    World::Get().EnsureSystem(system_, Phase::Physics, SystemOrder::kPhysics, "physics",
                              [this] { Step(Time::fixedDeltaTime); });
}

void PhysicsWorld::TouchBody(const BodyEntry& e) {
    for (const ColliderEntry* ce : e.colliders) Touch(ce->layer);
    if (e.go) Touch(e.go->layer);
}

void PhysicsWorld::Clear() {
    touching_.clear();
    rayGrids_.clear();
    lastGrid_ = nullptr;
    colliders_.clear();
    fresh_.clear();
    bodies_.clear();
    world_ = std::make_unique<b2World>(b2Vec2(0, 0));
    world_->SetContactFilter(filter_.get());
    std::fill(std::begin(ignore_), std::end(ignore_), 0u);
    boundsDirty_ = true;
    syncedFrame_ = -1;
    for (uint64_t& v : layerVersion_) ++v;
}

void PhysicsWorld::SetFloors(uint32_t layerMask, std::vector<std::string> tags) {
    floorLayers_ = layerMask;
    floorTags_ = std::move(tags);
    // Contacts already made are filtered again with the new floors at the next step.
    for (auto& entry : colliders_)
        for (b2Fixture* f : entry.second.fixtures) f->Refilter();
}

bool PhysicsWorld::Floorish(const Collider* c) const {
    const GameObject* go = c->gameObject();
    if (go->layer >= 0 && go->layer < 32 && ((floorLayers_ >> go->layer) & 1u)) return true;
    for (const std::string& t : floorTags_)
        if (go->CompareTag(t)) return true;
    return false;
}

void PhysicsWorld::SetIgnore(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Debug::LogError("Physics.IgnoreLayerCollision: layers must be in 0..31 (got " + std::to_string(a) +
                        ", " + std::to_string(b) + ").");
        return;
    }
    if (ignore) {
        ignore_[a] |= 1u << b;
        ignore_[b] |= 1u << a;
    } else {
        ignore_[a] &= ~(1u << b);
        ignore_[b] &= ~(1u << a);
    }
    for (auto& [c, ce] : colliders_)
        for (b2Fixture* f : ce.fixtures) f->Refilter();
}

bool PhysicsWorld::Ignored(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (ignore_[a] >> b) & 1u;
}

// ---- bodies ----

PhysicsWorld::BodyEntry* PhysicsWorld::EnsureBody(GameObject* go, const Rigidbody* rb) {
    const uint64_t key = go->GetInstanceID();
    auto it = bodies_.find(key);
    const bool inserted = it == bodies_.end();
    if (inserted) it = InsertNew(bodies_, spareBodies_, key);
    BodyEntry& e = it->second;
    if (inserted) {
        e.go = go;
        e.ref = go;
        Transform* t = go->transform();
        b2BodyDef def;
        def.type = b2_staticBody;
        Vector3 p = t->position();
        e.angle = -planar::YawDegrees(t->rotation()) * Mathf::Deg2Rad;
        def.position.Set(p.x, p.z);
        def.angle = e.angle;
        // A body made for a dynamic Rigidbody that does not turn starts with its rotation
        // locked, as SyncBodyType would lock it straight after: the same body, one mass
        // reset fewer (the lock only changes the inertia, which the next reset works out).
        def.fixedRotation = rb && !rb->isKinematic && rb->freezeRotation;
        e.body = world_->CreateBody(&def);
        e.stamp = t->changeStamp();
    }
    return &e;
}

void PhysicsWorld::ReleaseBodyIfEmpty(BodyEntry* e) {
    if (!e->colliders.empty() || e->rb) return;
    world_->DestroyBody(e->body);
    EraseKeeping(bodies_, bodies_.find(e->go->GetInstanceID()), spareBodies_, &BodyEntry::colliders);
    boundsDirty_ = true;
}

void PhysicsWorld::SyncBodyType(BodyEntry& e, bool massJustReset) {
    b2BodyType want = b2_staticBody;
    if (e.rb) want = e.rb->isKinematic ? b2_kinematicBody : b2_dynamicBody;
    if (e.body->GetType() != want) {
        e.body->SetType(want);  // ends with the mass worked out again for the new type
        massJustReset = true;
    }
    if (want != b2_dynamicBody) return;
    Rigidbody* rb = e.rb;
    if (e.body->IsFixedRotation() != rb->freezeRotation) {
        e.body->SetFixedRotation(rb->freezeRotation);  // works the mass out again
        massJustReset = true;
    }
    e.body->SetLinearDamping(std::max(0.0f, rb->drag));
    e.body->SetAngularDamping(std::max(0.0f, rb->angularDrag));
    // Box2D derives mass from fixture areas; the Rigidbody's mass is the one that counts.
    // ResetMassData straight after another one, with nothing changed between, gives the same
    // mass, centre and velocity to the bit (the velocity only gains a signed zero, which adds
    // nothing the second time), so it is made only when the last one is not fresh.
    b2MassData md;
    if (!massJustReset) e.body->ResetMassData();
    e.body->GetMassData(&md);
    float m = rb->mass > 0 ? rb->mass : 1.0f;
    if (md.mass > 0) {
        md.I *= m / md.mass;
    } else {
        md.center.SetZero();
        md.I = m * 0.125f;
    }
    md.mass = m;
    if (std::fabs(e.body->GetMass() - m) > 1e-6f || md.mass != e.body->GetMass()) e.body->SetMassData(&md);
}

void PhysicsWorld::PushPose(BodyEntry& e) {
    Transform* t = e.go->transform();
    uint64_t s = t->changeStamp();
    if (s == e.stamp) return;
    Vector3 p = t->position();
    e.angle = -planar::YawDegrees(t->rotation()) * Mathf::Deg2Rad;
    e.body->SetTransform({p.x, p.z}, e.angle);
    e.stamp = s;
    boundsDirty_ = true;
    TouchBody(e);
}

void PhysicsWorld::Register(Rigidbody* rb) {
    EnsureSystem();
    BodyEntry* e = EnsureBody(rb->gameObject(), rb);
    if (e->rb == rb) return;
    e->rb = rb;
    SyncBodyType(*e);
    e->body->SetLinearVelocity({rb->velocity_.x, rb->velocity_.z});
    e->body->SetAwake(!rb->sleeping_);
}

void PhysicsWorld::Unregister(Rigidbody* rb) {
    if (!rb->gameObject()) return;
    auto it = bodies_.find(rb->gameObject()->GetInstanceID());
    if (it == bodies_.end() || it->second.rb != rb) return;
    BodyEntry& e = it->second;
    b2Vec2 v = e.body->GetLinearVelocity();
    rb->velocity_ = {v.x, 0, v.y};
    rb->sleeping_ = !e.body->IsAwake();
    e.rb = nullptr;
    SyncBodyType(e);
    ReleaseBodyIfEmpty(&e);
}

b2Body* PhysicsWorld::BodyOf(const Rigidbody* rb) const {
    if (!rb->gameObject()) return nullptr;
    auto it = bodies_.find(rb->gameObject()->GetInstanceID());
    return it != bodies_.end() && it->second.rb == rb ? it->second.body : nullptr;
}

// ---- colliders ----

void PhysicsWorld::Register(Collider* c) {
    if (!c->gameObject() || colliders_.count(c)) return;
    EnsureSystem();
    BodyEntry* e = EnsureBody(c->gameObject());
    PushPose(*e);
    ColliderEntry& ce = InsertNew(colliders_, spareColliders_, c)->second;
    ce.collider = c;
    ce.ref = c;
    ce.id = c->GetInstanceID();
    ce.body = e;
    e->colliders.push_back(&ce);
    BuildFixtures(ce);
    fresh_.push_back(c);
    if (e->rb) SyncBodyType(*e, !ce.fixtures.empty());
}

void PhysicsWorld::BuildFixtures(ColliderEntry& ce) {
    DestroyFixtures(ce);
    Collider* c = ce.collider;
    ce.shapeInputs = c->GetShapeInputs();
    ce.keyKnown = false;  // hashed from shapeInputs when first compared
    ce.layer = c->gameObject()->layer;
    ce.sensor = c->isTrigger;
    const b2Transform& xf = ce.body->body->GetTransform();
    auto toLocal = [&](Vector2 w) { return b2MulT(xf, b2Vec2(w.x, w.y)); };
    b2FixtureDef def;
    def.isSensor = c->isTrigger;
    def.density = 1.0f;
    def.friction = 0.0f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(c);
    c->FootprintShapes(shapes_);
    for (const ColliderShape& s : shapes_) {
        if (s.kind == ColliderShape::Kind::Circle) {
            if (!(s.radius > 0)) continue;
            b2CircleShape circle;
            circle.m_p = toLocal(s.centre);
            circle.m_radius = s.radius;
            def.shape = &circle;
            ce.fixtures.push_back(ce.body->body->CreateFixture(&def));
            continue;
        }
        std::vector<Vector2> hull = ConvexHull(s.points);
        if (hull.size() < 3 || hull.size() > b2_maxPolygonVertices || PolygonArea(hull) < 1e-6f) {
            Debug::LogWarning("Collider on '" + c->gameObject()->name +
                              "' has no area on the floor plane; ignored.");
            continue;
        }
        b2Vec2 v[b2_maxPolygonVertices];
        for (size_t i = 0; i < hull.size(); ++i) v[i] = toLocal(hull[i]);
        b2PolygonShape poly;
        poly.Set(v, static_cast<int32>(hull.size()));
        def.shape = &poly;
        ce.fixtures.push_back(ce.body->body->CreateFixture(&def));
    }
    ce.poseStamp = c->transform()->changeStamp();
    boundsDirty_ = true;
    Touch(ce.layer);
}

void PhysicsWorld::DestroyFixtures(ColliderEntry& ce) {
    for (b2Fixture* f : ce.fixtures) ce.body->body->DestroyFixture(f);
    ce.fixtures.clear();
    boundsDirty_ = true;
    Touch(ce.layer);
}

void PhysicsWorld::Unregister(Collider* c) {
    auto it = colliders_.find(c);
    if (it == colliders_.end()) return;
    ColliderEntry& ce = it->second;
    BodyEntry* e = ce.body;
    DestroyFixtures(ce);
    e->colliders.erase(std::remove(e->colliders.begin(), e->colliders.end(), &ce), e->colliders.end());
    EraseKeeping(colliders_, it, spareColliders_, &ColliderEntry::fixtures);
    fresh_.erase(std::remove(fresh_.begin(), fresh_.end(), c), fresh_.end());
    if (e->rb && e->body->GetType() == b2_dynamicBody) SyncBodyType(*e);
    ReleaseBodyIfEmpty(e);

    EndContacts(c);
}

// ---- the step ----

void PhysicsWorld::SyncShapes() {
    for (auto& [c, ce] : colliders_) {
        uint64_t stamp = ce.collider->transform()->changeStamp();
        int layer = ce.collider->gameObject()->layer;
        if (layer != ce.layer) {
            Touch(ce.layer);
            Touch(layer);
            ce.layer = layer;
            for (b2Fixture* f : ce.fixtures) f->Refilter();
        }
        // Shape fields (size, isTrigger) can change without the transform moving, so the key is always
        // checked.
        if (ShapeChanged(ce)) {
            BuildFixtures(ce);
            if (ce.body->rb) SyncBodyType(*ce.body);
        }
        ce.poseStamp = stamp;
    }
}

bool PhysicsWorld::ShapeChanged(ColliderEntry& ce) {
    Collider::ShapeInputs in = ce.collider->GetShapeInputs();
    if (in == ce.shapeInputs) return false;
    if (!ce.keyKnown) {
        ce.shapeKey = Collider::ShapeKey(ce.shapeInputs);
        ce.keyKnown = true;
    }
    if (Collider::ShapeKey(in) != ce.shapeKey) return true;
    ce.shapeInputs = in;  // moved within the key's rounding: the key stays
    return false;
}

void PhysicsWorld::SyncPoses() {
    for (auto& [id, e] : bodies_) PushPose(e);
    syncedFrame_ = Time::frameCount;
}

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0)) return;
    SyncPoses();
    SyncShapes();
    fresh_.clear();
    for (auto& [id, e] : bodies_) {
        if (!e.rb) continue;
        SyncBodyType(e);
        Rigidbody* rb = e.rb;
        if (e.body->GetType() == b2_dynamicBody &&
            (rb->continuousAccel_.x != 0 || rb->continuousAccel_.z != 0)) {
            b2Vec2 v = e.body->GetLinearVelocity();
            e.body->SetLinearVelocity({v.x + rb->continuousAccel_.x * dt, v.y + rb->continuousAccel_.z * dt});
            e.body->SetAwake(true);
        }
        rb->continuousAccel_ = {};
    }
    inStep_ = true;
    world_->Step(dt, 8, 3);
    inStep_ = false;
    WriteBack();
    boundsDirty_ = true;

    DeliverTriggerEvents();
}

void PhysicsWorld::WriteBack() {
    for (auto& [id, e] : bodies_) {
        if (e.body->GetType() != b2_dynamicBody || !e.body->IsAwake()) continue;
        Transform* t = e.go->transform();
        b2Vec2 p = e.body->GetPosition();
        Vector3 cur = t->position();
        bool moved = cur.x != p.x || cur.z != p.y || std::fabs(e.body->GetAngle() - e.angle) > 1e-6f;
        if (moved) TouchBody(e);
        if (cur.x != p.x || cur.z != p.y) t->SetPosition({p.x, cur.y, p.y});
        float a = e.body->GetAngle();
        if (std::fabs(a - e.angle) > 1e-6f) {
            // Only the heading changes; any tilt of the object (a lying sprite) is kept.
            float dyaw = -(a - e.angle) * Mathf::Rad2Deg;
            t->SetRotation(Quaternion::AngleAxis(dyaw, Vector3::up()) * t->rotation());
            e.angle = a;
        }
        e.stamp = t->changeStamp();
    }
}

}  // namespace nb
