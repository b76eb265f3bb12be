// The world's queries: rays on the floor plane, vertical picks and circle overlaps. Each first
// pushes the poses of the frame, so a query sees objects where their transforms put them.
#include <box2d/box2d.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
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
// Field by field into the caller's hit: building a temporary and copying it made the compiler
// reload it as one wide word right after narrower stores, a store-forwarding stall that cost a
// fifth of a grid ray.
void SetHit(RaycastHit& r, Vector3 origin, Vector2 n, float reach, Collider* c, float fraction,
            b2Vec2 normal) {
    float distance = fraction * reach;
    r.distance = distance;
    r.point.x = origin.x + n.x * distance;
    r.point.y = origin.y;
    r.point.z = origin.z + n.y * distance;
    r.normal.x = normal.x;
    r.normal.y = 0;
    r.normal.z = normal.y;
    r.collider = c;
}
// The sum of the versions of the layers in `mask`.
uint64_t MaskVersion(const uint64_t (&versions)[32], uint32_t mask) {
    uint64_t v = 0;
    for (uint32_t m = mask; m; m &= m - 1) v += versions[std::countr_zero(m)];
    return v;
}
RaycastHit MakeHit(Vector3 origin, Vector2 n, float reach, const RayFn::H& h) {
    RaycastHit r;
    SetHit(r, origin, n, reach, h.c, h.fraction, h.normal);
    return r;
}
}  // namespace

uint64_t PhysicsWorld::ShapesVersion(uint32_t mask) {
    SyncForQuery();
    return MaskVersion(layerVersion_, mask);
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
        if (ShapeChanged(it->second)) {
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

float PhysicsWorld::RayReach(Vector2 o, float maxDistance) {
    // A ray shorter than the distance to the far corner of everything keeps its own length;
    // the square root is taken only when the corner might be nearer (the +1 of QueryReach
    // leaves room for the rounding of the comparison).
    if (!boundsDirty_ && maxDistance < INFINITY) {
        float dx = std::max(std::fabs(o.x - boundsLo_.x), std::fabs(o.x - boundsHi_.x));
        float dy = std::max(std::fabs(o.y - boundsLo_.y), std::fabs(o.y - boundsHi_.y));
        if (maxDistance * maxDistance <= dx * dx + dy * dy) return maxDistance;
    }
    return std::min(maxDistance, QueryReach(o));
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
        uint64_t v = MaskVersion(layerVersion_, mask);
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

const RayGrid* PhysicsWorld::BuiltGrid(uint32_t mask) {
    auto it = rayGrids_.find(mask);
    if (it == rayGrids_.end() || !it->second.grid) return nullptr;
    const RayGridEntry& e = it->second;
    if (e.epoch != shapesEpoch_ && e.version != MaskVersion(layerVersion_, mask)) return nullptr;
    return e.grid.get();
}

bool PhysicsWorld::GridRay(const RayGrid& grid, const Vector3& origin, Vector2 d, float len, float reach,
                           RaycastHit* nearest) {
    ++gridRays_;
    Vector2 n = d / len;
    b2Vec2 p1(origin.x, origin.z), p2(origin.x + n.x * reach, origin.z + n.y * reach);
    // p2 - p1 is d / len * reach to within an ulp or two; this form needs only the square
    // root, not the division after it, so the walk can start sooner.
    auto inverse = [&](float dc) {
        float s = dc * reach;
        return std::fabs(s) < 1e-30f ? 0.0f : len * (1.0f / s);
    };
    RayGrid::Hit h;
    if (!grid.Cast(p1, p2, {inverse(d.x), inverse(d.y)}, h)) return false;
    if (nearest) SetHit(*nearest, origin, n, reach, ColliderOf(h.fixture), h.fraction, h.normal);
    return true;
}

RayFan::RayFan(const Vector3& origin, float maxDistance, uint32_t layerMask)
    : world_(&PhysicsWorld::Get()),
      origin_(origin),
      maxDistance_(maxDistance),
      mask_(layerMask),
      none_(std::isnan(maxDistance) || maxDistance <= 0) {
    if (none_) return;
    world_->SyncForQuery();
    reach_ = world_->RayReach({origin.x, origin.z}, maxDistance);
    grid_ = world_->BuiltGrid(layerMask);
}

bool RayFan::Cast(const Vector3& direction, RaycastHit& hit) const {
    if (none_) return false;
    Vector2 d{direction.x, direction.z};
    float len = d.magnitude();
    // Before the grid is built, and for vertical picks, the whole query decides.
    if (!grid_ || len < 1e-6f) return world_->Raycast(origin_, direction, maxDistance_, mask_, &hit, nullptr);
    return world_->GridRay(*grid_, origin_, d, len, reach_, &hit);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t mask,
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
    Vector2 o{origin.x, origin.z};
    float reach = RayReach(o, maxDistance);
    if (!all)
        if (const RayGrid* grid = GridFor(mask)) return GridRay(*grid, origin, d, len, reach, nearest);
    Vector2 n = d / len;
    b2Vec2 p1(o.x, o.y), p2(o.x + n.x * reach, o.y + n.y * reach);
    RayFn cb;
    cb.mask = mask;
    cb.all = all != nullptr;
    world_->RayCast(&cb, p1, p2);
    if (!all) {
        if (!cb.hasBest) return false;
        if (nearest) SetHit(*nearest, origin, n, reach, cb.best.c, cb.best.fraction, cb.best.normal);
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
