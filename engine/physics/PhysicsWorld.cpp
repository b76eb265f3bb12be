#include "engine/physics/PhysicsWorld.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PlanarMath.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"

namespace nb {

namespace {
enum Kind { kEnter, kStay, kExit };

Collider* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider*>(f->GetUserData().pointer);
}

bool InMask(const Collider* c, uint32_t mask) {
    int l = c->gameObject()->layer;
    return l >= 0 && l < 32 && ((mask >> l) & 1u);
}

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

float PolygonArea(const std::vector<Vector2>& h) {
    float a = 0;
    for (size_t i = 0; i < h.size(); ++i) {
        Vector2 p = h[i], q = h[(i + 1) % h.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a * 0.5f;
}

float ShapeRadius(const b2Shape* s) {
    return s->GetType() == b2Shape::e_circle ? s->m_radius : 0.0f;
}

// Exact distance test between two convex shapes: Box2D's own overlap test counts the polygon skin.
bool ShapesOverlap(const b2Shape* a, const b2Transform& ta, const b2Shape* b, const b2Transform& tb) {
    b2DistanceInput in;
    in.proxyA.Set(a, 0);
    in.proxyB.Set(b, 0);
    in.transformA = ta;
    in.transformB = tb;
    in.useRadii = false;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    return out.distance - ShapeRadius(a) - ShapeRadius(b) <= 1e-5f;
}

template <class F>
struct QueryFn : b2QueryCallback {
    F f;
    explicit QueryFn(F fn) : f(std::move(fn)) {}
    bool ReportFixture(b2Fixture* fx) override { return f(fx); }
};
template <class F>
QueryFn<F> MakeQuery(F f) {
    return QueryFn<F>(std::move(f));
}

struct RayFn : b2RayCastCallback {
    uint32_t mask = 0;
    bool all = false;
    struct H {
        Collider* c;
        float fraction;
        b2Vec2 normal;
    };
    std::vector<H> hits;
    H best{nullptr, 0, {}};
    bool hasBest = false;
    float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2& normal, float fraction) override {
        Collider* c = ColliderOf(f);
        if (!InMask(c, mask)) return -1.0f;  // ignore this fixture and go on
        if (all) {
            hits.push_back({c, fraction, normal});
            return 1.0f;
        }
        // Nearest only: Box2D reports nothing beyond the clip, so the last report is the
        // nearest; it is kept in place (no allocation per ray).
        best = {c, fraction, normal};
        hasBest = true;
        return fraction;  // clip the ray: only nearer hits are reported from now on
    }
};
RaycastHit MakeHit(Vector3 origin, Vector2 n, float reach, const RayFn::H& h) {
    RaycastHit r;
    r.distance = h.fraction * reach;
    r.point = {origin.x + n.x * r.distance, origin.y, origin.z + n.y * r.distance};
    r.normal = {h.normal.x, 0, h.normal.y};
    r.collider = h.c;
    return r;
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
        return !PhysicsWorld::Floorish(ca) && !PhysicsWorld::Floorish(cb);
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
    World::Get().AddSystem(Phase::Physics, "physics", [this] { Step(Time::fixedDeltaTime); });
    World::Get().AddResetHook([this] { Clear(); });
}

void PhysicsWorld::TouchBody(const BodyEntry& e) {
    for (const ColliderEntry* ce : e.colliders) Touch(ce->layer);
    if (e.go) Touch(e.go->layer);
}

uint64_t PhysicsWorld::ShapesVersion(uint32_t mask) {
    SyncForQuery();
    uint64_t v = 0;
    for (int l = 0; l < 32; ++l)
        if ((mask >> l) & 1u) v += layerVersion_[l];
    return v;
}

void PhysicsWorld::Clear() {
    touching_.clear();
    colliders_.clear();
    bodies_.clear();
    world_ = std::make_unique<b2World>(b2Vec2(0, 0));
    world_->SetContactFilter(filter_.get());
    std::fill(std::begin(ignore_), std::end(ignore_), 0u);
    boundsDirty_ = true;
    syncedFrame_ = -1;
    for (uint64_t& v : layerVersion_) ++v;
}

bool PhysicsWorld::Floorish(const Collider* c) {
    const GameObject* go = c->gameObject();
    return go->layer == Layers::Ground || go->CompareTag("Ground") || go->CompareTag("StepTut");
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

PhysicsWorld::BodyEntry* PhysicsWorld::EnsureBody(GameObject* go) {
    auto [it, inserted] = bodies_.try_emplace(go->GetInstanceID());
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
        e.body = world_->CreateBody(&def);
        e.stamp = t->changeStamp();
    }
    return &e;
}

void PhysicsWorld::ReleaseBodyIfEmpty(BodyEntry* e) {
    if (!e->colliders.empty() || e->rb) return;
    world_->DestroyBody(e->body);
    bodies_.erase(e->go->GetInstanceID());
    boundsDirty_ = true;
}

void PhysicsWorld::SyncBodyType(BodyEntry& e) {
    b2BodyType want = b2_staticBody;
    if (e.rb) want = e.rb->isKinematic ? b2_kinematicBody : b2_dynamicBody;
    if (e.body->GetType() != want) e.body->SetType(want);
    if (want != b2_dynamicBody) return;
    Rigidbody* rb = e.rb;
    e.body->SetFixedRotation(rb->freezeRotation);
    e.body->SetLinearDamping(std::max(0.0f, rb->drag));
    e.body->SetAngularDamping(std::max(0.0f, rb->angularDrag));
    // Box2D derives mass from fixture areas; the Rigidbody's mass is the one that counts.
    b2MassData md;
    e.body->ResetMassData();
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
    BodyEntry* e = EnsureBody(rb->gameObject());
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
    BodyEntry* e = EnsureBody(c->gameObject());
    PushPose(*e);
    ColliderEntry& ce = colliders_[c];
    ce.collider = c;
    ce.ref = c;
    ce.body = e;
    e->colliders.push_back(&ce);
    BuildFixtures(ce);
    if (e->rb) SyncBodyType(*e);
}

void PhysicsWorld::BuildFixtures(ColliderEntry& ce) {
    DestroyFixtures(ce);
    Collider* c = ce.collider;
    ce.shapeKey = c->ShapeKey();
    ce.layer = c->gameObject()->layer;
    ce.sensor = c->isTrigger;
    const b2Transform& xf = ce.body->body->GetTransform();
    auto toLocal = [&](Vector2 w) { return b2MulT(xf, b2Vec2(w.x, w.y)); };
    b2FixtureDef def;
    def.isSensor = c->isTrigger;
    def.density = 1.0f;
    def.friction = 0.0f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(c);
    for (const ColliderShape& s : c->FootprintShapes()) {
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
    colliders_.erase(it);
    if (e->rb && e->body->GetType() == b2_dynamicBody) SyncBodyType(*e);
    ReleaseBodyIfEmpty(e);

    // End its contacts now; whichever side is still active hears the Exit.
    std::vector<Pair> ended;
    for (auto p = touching_.begin(); p != touching_.end();) {
        if (p->second.a.get() == c || p->second.b.get() == c) {
            ended.push_back(p->second);
            p = touching_.erase(p);
        } else {
            ++p;
        }
    }
    bool dying = c->gameObject() == nullptr || c->destroyRequested();
    for (Pair& p : ended) {
        Collider* other = p.a.get() == c ? p.b.get() : p.a.get();
        if (!other) continue;
        Deliver(kExit, other, c);
        if (!dying && p.a && p.b) Deliver(kExit, c, other);
    }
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
        if (ce.collider->ShapeKey() != ce.shapeKey) {
            BuildFixtures(ce);
            if (ce.body->rb) SyncBodyType(*ce.body);
        }
        ce.poseStamp = stamp;
    }
}

void PhysicsWorld::SyncPoses() {
    for (auto& [id, e] : bodies_) PushPose(e);
    syncedFrame_ = Time::frameCount;
}

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0)) return;
    SyncPoses();
    SyncShapes();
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

    // Trigger contacts of this step, delivered after it so no game code runs inside Box2D.
    std::map<PairKey, Pair> now = FindTriggerPairs();
    struct Event {
        int kind;
        Pair pair;
    };
    std::vector<Event> events;
    for (auto& [k, p] : now) events.push_back({touching_.count(k) ? kStay : kEnter, p});
    for (auto& [k, p] : touching_)
        if (!now.count(k)) events.push_back({kExit, p});
    touching_ = std::move(now);
    for (Event& ev : events) {
        Collider* a = ev.pair.a.get();
        Collider* b = ev.pair.b.get();
        if (!a || !b) continue;
        // An earlier callback may have disabled one of them; its Exit has gone out already.
        if (ev.kind != kExit && (!IsRegistered(a) || !IsRegistered(b))) continue;
        Deliver(ev.kind, a, b);
        if (ev.pair.a && ev.pair.b && (ev.kind == kExit || (IsRegistered(a) && IsRegistered(b))))
            Deliver(ev.kind, b, a);
    }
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

std::map<PhysicsWorld::PairKey, PhysicsWorld::Pair> PhysicsWorld::FindTriggerPairs() {
    std::map<PairKey, Pair> out;
    for (auto& entry : colliders_) {
        // Plain references, not structured bindings: lambdas capture them on every compiler.
        const Collider* c = entry.first;
        const auto& ce = entry.second;
        if (!ce.sensor) continue;
        for (b2Fixture* f : ce.fixtures) {
            auto q = MakeQuery([&](b2Fixture* g) {
                Collider* o = ColliderOf(g);
                if (o == c) return true;
                uint64_t ia = c->GetInstanceID(), ib = o->GetInstanceID();
                PairKey key{std::min(ia, ib), std::max(ia, ib)};
                if (out.count(key)) return true;
                GameObject* ga = c->gameObject();
                GameObject* gb = o->gameObject();
                if (ga == gb || Ignored(ga->layer, gb->layer)) return true;
                // A character never touches itself: skip colliders of one rigid body, and a parent
                // with its own children (a guard and the zone that hangs off it).
                if (ga->transform()->IsChildOf(gb->transform()) ||
                    gb->transform()->IsChildOf(ga->transform()))
                    return true;
                Rigidbody* ra = c->attachedRigidbody();
                if (ra && ra == o->attachedRigidbody()) return true;
                auto oit = colliders_.find(o);
                if (oit == colliders_.end() || !Overlap(ce, oit->second)) return true;
                Pair p;
                if (ia < ib) {
                    p.a = const_cast<Collider*>(c);
                    p.b = o;
                } else {
                    p.a = o;
                    p.b = const_cast<Collider*>(c);
                }
                out.emplace(key, std::move(p));
                return true;
            });
            world_->QueryAABB(&q, f->GetAABB(0));
        }
    }
    return out;
}

bool PhysicsWorld::Overlap(const ColliderEntry& a, const ColliderEntry& b) const {
    for (b2Fixture* fa : a.fixtures)
        for (b2Fixture* fb : b.fixtures)
            if (ShapesOverlap(fa->GetShape(), fa->GetBody()->GetTransform(), fb->GetShape(),
                              fb->GetBody()->GetTransform()))
                return true;
    return false;
}

void PhysicsWorld::Deliver(int kind, Collider* self, Collider* other) {
    GameObject* go = self->gameObject();
    if (!go) return;
    // The collider's object, then its ancestors up to the one that carries the Rigidbody.
    std::vector<GameObject*> chain;
    for (Transform* t = go->transform(); t; t = t->parent()) {
        chain.push_back(t->gameObject());
        if (t->gameObject()->GetComponent<Rigidbody>()) break;
        if (!t->parent()) {
            chain.resize(1);  // no Rigidbody above: only the collider's own object hears it
            break;
        }
    }
    Ref<Collider> selfRef(self), otherRef(other);
    const char* what = kind == kEnter ? "OnTriggerEnter" : kind == kStay ? "OnTriggerStay" : "OnTriggerExit";
    std::vector<Ref<GameObject>> targets(chain.begin(), chain.end());
    for (Ref<GameObject>& target : targets) {
        GameObject* g = target.get();
        if (!g || !g->activeInHierarchy() || g->destroyRequested()) continue;
        std::vector<Ref<Behaviour>> receivers;
        for (auto& comp : g->components())
            if (auto* b = dynamic_cast<Behaviour*>(comp.get()))
                if (!dynamic_cast<Collider*>(b) && !dynamic_cast<Rigidbody*>(b)) receivers.emplace_back(b);
        for (Ref<Behaviour>& r : receivers) {
            Behaviour* b = r.get();
            Collider* o = otherRef.get();
            if (!b || !o || !g->activeInHierarchy()) continue;
            World::Safe(b, what, [&] {
                if (kind == kEnter)
                    b->OnTriggerEnter(o);
                else if (kind == kStay)
                    b->OnTriggerStay(o);
                else
                    b->OnTriggerExit(o);
            });
        }
    }
}

// ---- queries ----

void PhysicsWorld::SyncForQuery() {
    if (syncedFrame_ != Time::frameCount) SyncPoses();
}

float PhysicsWorld::QueryReach(Vector2 o) {
    if (boundsDirty_) {
        bool any = false;
        // Set before `any` is read; b2AABB's constructor leaves it unset, which optimisers flag.
        b2AABB box;
        box.lowerBound.SetZero();
        box.upperBound.SetZero();
        for (auto& [c, ce] : colliders_)
            for (b2Fixture* f : ce.fixtures) {
                b2AABB a = f->GetAABB(0);
                if (!any)
                    box = a;
                else
                    box.Combine(a);
                any = true;
            }
        if (!any) box.lowerBound = box.upperBound = b2Vec2(0, 0);
        boundsLo_ = {box.lowerBound.x, box.lowerBound.y};
        boundsHi_ = {box.upperBound.x, box.upperBound.y};
        boundsDirty_ = false;
    }
    float dx = std::max(std::fabs(o.x - boundsLo_.x), std::fabs(o.x - boundsHi_.x));
    float dy = std::max(std::fabs(o.y - boundsLo_.y), std::fabs(o.y - boundsHi_.y));
    return std::sqrt(dx * dx + dy * dy) + 1.0f;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t mask,
                           RaycastHit* nearest, std::vector<RaycastHit>* all) {
    if (std::isnan(maxDistance) || maxDistance <= 0) return false;
    SyncForQuery();
    Vector2 d{direction.x, direction.z};
    float len = d.magnitude();
    if (len < 1e-6f) {
        if (std::fabs(direction.y) < 1e-6f) return false;
        bool down = direction.y < 0;
        std::vector<RaycastHit> hits = Pick({origin.x, origin.z}, mask, origin.y, origin.y, down);
        hits.erase(std::remove_if(hits.begin(), hits.end(),
                                  [&](const RaycastHit& h) { return h.distance > maxDistance; }),
                   hits.end());
        if (hits.empty()) return false;
        if (nearest) *nearest = hits.front();
        if (all) *all = std::move(hits);
        return true;
    }
    Vector2 n = d / len;
    Vector2 o{origin.x, origin.z};
    float reach = std::min(maxDistance, QueryReach(o));
    RayFn cb;
    cb.mask = mask;
    cb.all = all != nullptr;
    b2Vec2 p1(o.x, o.y), p2(o.x + n.x * reach, o.y + n.y * reach);
    world_->RayCast(&cb, p1, p2);
    if (!all) {
        if (!cb.hasBest) return false;
        if (nearest) *nearest = MakeHit(origin, n, reach, cb.best);
        return true;
    }
    if (cb.hits.empty()) return false;
    std::sort(cb.hits.begin(), cb.hits.end(), [](const RayFn::H& a, const RayFn::H& b) {
        return a.fraction < b.fraction ||
               (a.fraction == b.fraction && a.c->GetInstanceID() < b.c->GetInstanceID());
    });
    auto make = [&](const RayFn::H& h) { return MakeHit(origin, n, reach, h); };
    if (nearest) *nearest = make(cb.hits.front());
    if (all) {
        all->clear();
        std::unordered_set<const Collider*> seen;
        for (auto& h : cb.hits)
            if (seen.insert(h.c).second) all->push_back(make(h));
    }
    return true;
}

std::vector<RaycastHit> PhysicsWorld::Pick(Vector2 p, uint32_t mask, float belowY, float aboveY,
                                           bool downwards) {
    SyncForQuery();
    std::vector<Collider*> found;
    b2Vec2 bp(p.x, p.y);
    b2AABB box;
    box.lowerBound = bp - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = bp + b2Vec2(1e-4f, 1e-4f);
    auto q = MakeQuery([&](b2Fixture* f) {
        Collider* c = ColliderOf(f);
        if (InMask(c, mask) && f->TestPoint(bp) && std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return true;
    });
    world_->QueryAABB(&q, box);
    std::vector<RaycastHit> hits;
    for (Collider* c : found) {
        float lo = c->heightMin(), hi = c->heightMax();
        RaycastHit h;
        h.collider = c;
        if (downwards) {
            if (hi > belowY + 1e-4f) continue;  // the ray starts below its top
            h.point = {p.x, hi, p.y};
            h.normal = Vector3::up();
            h.distance = std::isinf(belowY) ? 0.0f : belowY - hi;
        } else {
            if (lo < aboveY - 1e-4f) continue;
            h.point = {p.x, lo, p.y};
            h.normal = Vector3::down();
            h.distance = lo - aboveY;
        }
        hits.push_back(h);
    }
    std::sort(hits.begin(), hits.end(), [&](const RaycastHit& a, const RaycastHit& b) {
        float ka = downwards ? -a.point.y : a.point.y, kb = downwards ? -b.point.y : b.point.y;
        return ka < kb || (ka == kb && a.collider->GetInstanceID() < b.collider->GetInstanceID());
    });
    return hits;
}

std::vector<Collider*> PhysicsWorld::OverlapCircle(Vector2 c, float r, uint32_t mask) {
    std::vector<Collider*> out;
    if (!(r >= 0)) return out;
    SyncForQuery();
    b2CircleShape probe;
    probe.m_p.Set(c.x, c.y);
    probe.m_radius = r;
    b2Transform id;
    id.SetIdentity();
    b2AABB box;
    box.lowerBound.Set(c.x - r, c.y - r);
    box.upperBound.Set(c.x + r, c.y + r);
    auto q = MakeQuery([&](b2Fixture* f) {
        Collider* col = ColliderOf(f);
        if (!InMask(col, mask) || std::find(out.begin(), out.end(), col) != out.end()) return true;
        if (ShapesOverlap(&probe, id, f->GetShape(), f->GetBody()->GetTransform())) out.push_back(col);
        return true;
    });
    world_->QueryAABB(&q, box);
    std::sort(out.begin(), out.end(),
              [](Collider* a, Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return out;
}

}  // namespace nb
