// The world's queries: rays on the floor plane, vertical picks and circle overlaps. Each first
// pushes the poses of the frame, so a query sees objects where their transforms put them.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBox2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayGrid.h"

namespace nb {

using physics_detail::ColliderOf;
using physics_detail::InMask;
using physics_detail::MakeQuery;
using physics_detail::ShapesOverlap;

namespace {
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

uint64_t PhysicsWorld::ShapesVersion(uint32_t mask) {
    SyncForQuery();
    uint64_t v = 0;
    for (int l = 0; l < 32; ++l)
        if ((mask >> l) & 1u) v += layerVersion_[l];
    return v;
}

void PhysicsWorld::SyncForQuery() {
    if (syncedFrame_ != Time::frameCount) {
        SyncPoses();
        SyncShapes();
        fresh_.clear();
        return;
    }
    // Colliders added since: their size is often set just after AddComponent, and their object
    // placed, so they are looked at once more although this frame has synced already.
    for (Collider* c : fresh_) {
        auto it = colliders_.find(c);
        if (it == colliders_.end()) continue;
        PushPose(*it->second.body);
        if (c->ShapeKey() != it->second.shapeKey) {
            BuildFixtures(it->second);
            if (it->second.body->rb) SyncBodyType(*it->second.body);
        }
    }
    fresh_.clear();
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

const RayGrid* PhysicsWorld::GridFor(uint32_t mask) {
    // A few queries at one version first: layers whose shapes change every frame (moving
    // sensors) would rebuild the grid more often than it pays for.
    constexpr int kQueriesBeforeBuild = 4;
    if (!lastGrid_ || lastGridMask_ != mask) {
        lastGrid_ = &rayGrids_[mask];
        lastGridMask_ = mask;
    }
    RayGridEntry& e = *lastGrid_;
    if (e.epoch != shapesEpoch_) {
        e.epoch = shapesEpoch_;
        uint64_t v = 0;
        for (int l = 0; l < 32; ++l)
            if ((mask >> l) & 1u) v += layerVersion_[l];
        if (e.version != v) {
            e.version = v;
            e.queries = 0;
            e.grid.reset();
        }
    }
    if (e.grid) return e.grid.get();
    if (++e.queries < kQueriesBeforeBuild) return nullptr;
    // In collider id order, so that equal hits resolve the same way in every run.
    std::vector<std::pair<uint64_t, b2Fixture*>> found;
    for (auto& [c, ce] : colliders_)
        if (InMask(c, mask))
            for (b2Fixture* f : ce.fixtures) found.emplace_back(static_cast<uint64_t>(c->GetInstanceID()), f);
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<b2Fixture*> fixtures;
    fixtures.reserve(found.size());
    for (auto& p : found) fixtures.push_back(p.second);
    e.grid = std::make_shared<RayGrid>();
    e.grid->Build(std::move(fixtures));
    return e.grid.get();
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
    b2Vec2 p1(o.x, o.y), p2(o.x + n.x * reach, o.y + n.y * reach);
    if (!all) {
        if (const RayGrid* grid = GridFor(mask)) {
            ++gridRays_;
            RayGrid::Hit h;
            if (!grid->Cast(p1, p2, h)) return false;
            if (nearest) *nearest = MakeHit(origin, n, reach, {ColliderOf(h.fixture), h.fraction, h.normal});
            return true;
        }
    }
    RayFn cb;
    cb.mask = mask;
    cb.all = all != nullptr;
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
