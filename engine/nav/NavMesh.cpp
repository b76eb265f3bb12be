#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <unordered_map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PlanarMath.h"
#include "engine/scene/World.h"

namespace nb {

namespace {
struct NavState {
    std::shared_ptr<NavMesh> active;
    Ref<GameObject> activeSource;  // the floor the active mesh was built from (scene builds only)
    bool fromScene = false;
    std::unordered_map<uint64_t, std::shared_ptr<NavMesh>> cache;
    std::deque<uint64_t> cacheOrder;
    int bakes = 0;
    NavMesh::BakeDefinition definition;
};
NavState& State() {
    static NavState* s = [] {
        auto* st = new NavState();  // process lifetime, like the World
        World::Get().AddResetHook([st] {
            st->active.reset();
            st->activeSource = nullptr;
            st->fromScene = false;
        });
        return st;
    }();
    return *s;
}
constexpr size_t kCacheSize = 64;

const dtQueryFilter& Filter() {
    static dtQueryFilter f;  // every polygon the builder flags walkable
    return f;
}

std::vector<Vector2> CircleFootprint(Vector2 c, float r) {
    std::vector<Vector2> out;
    for (int i = 0; i < 8; ++i) {
        float a = i * Mathf::PI / 4;
        out.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
    }
    return out;
}

bool HasTag(const GameObject* go, const std::vector<std::string>& tags) {
    for (const std::string& t : tags)
        if (go->CompareTag(t)) return true;
    return false;
}

void Collect(GameObject* go, std::vector<NavMesh::Box>& walk, std::vector<NavMesh::Box>& walls) {
    const NavMesh::BakeDefinition& def = State().definition;
    bool floor = HasTag(go, def.walkableTags);
    bool wall = HasTag(go, def.obstacleTags);
    if (!floor && !wall) return;
    for (Collider* c : go->GetComponents<Collider>()) {
        if (!c->enabled()) continue;
        float lo = c->heightMin(), hi = c->heightMax();
        for (const ColliderShape& s : c->FootprintShapes()) {
            NavMesh::Box b;
            b.footprint =
                s.kind == ColliderShape::Kind::Circle ? CircleFootprint(s.centre, s.radius) : s.points;
            b.yMin = lo;
            b.yMax = hi;
            (floor ? walk : walls).push_back(std::move(b));
        }
    }
}

// Box corners come out of colliders in no particular order; the builder wants convex outlines.
std::vector<Vector2> Hull(std::vector<Vector2> p) {
    std::sort(p.begin(), p.end(),
              [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    p.erase(std::unique(p.begin(), p.end()), p.end());
    if (p.size() < 3) return p;
    auto cross = [](Vector2 o, Vector2 a, Vector2 b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Vector2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    h.resize(k - 1);
    return h;
}

uint64_t HashBoxes(const std::vector<NavMesh::Box>& a, const std::vector<NavMesh::Box>& b, float r) {
    uint64_t h = planar::HashFloats({r, static_cast<float>(a.size()), static_cast<float>(b.size())});
    for (const auto* list : {&a, &b})
        for (const auto& box : *list) {
            h = planar::HashFloats({box.yMin, box.yMax, static_cast<float>(box.footprint.size())}, h);
            for (Vector2 p : box.footprint) h = planar::HashFloats({p.x, p.y}, h);
        }
    return h;
}
}  // namespace

NavMesh::Box NavMesh::Box::Axis(Vector3 c, Vector3 s) {
    Box b;
    float hx = std::fabs(s.x) * 0.5f, hz = std::fabs(s.z) * 0.5f;
    b.footprint = {{c.x - hx, c.z - hz}, {c.x + hx, c.z - hz}, {c.x + hx, c.z + hz}, {c.x - hx, c.z + hz}};
    b.yMin = c.y - std::fabs(s.y) * 0.5f;
    b.yMax = c.y + std::fabs(s.y) * 0.5f;
    return b;
}

// Direct-mapped tables keyed by the exact bits of the inputs that decide the answer; a slot
// holds the latest of the keys that map to it.
struct NavMesh::Memo {
    struct NearestSlot {
        uint32_t x = 0, z = 0, reach = 0;
        bool used = false;
        bool wrote = false;  // Nearest wrote onMesh (it does on some misses too)
        uint32_t ref = 0;
        Vector3 on{};
    };
    struct PathSlot {
        uint32_t fx = 0, fz = 0, tx = 0, tz = 0;
        bool used = false;
        bool found = false;
        NavMeshPath path;
    };
    static constexpr size_t kNearest = 128, kPaths = 32;
    NearestSlot nearest[kNearest];
    PathSlot paths[kPaths];
    // Each polygon's bounds on the floor plane (x min, z min, x max, z max) over its own and
    // its detail vertices: no point of the polygon lies outside them.
    std::vector<std::array<float, 4>> bounds;
    // Each polygon's island: polygons joined by links between walkable polygons share one
    // (the smallest index among them); -1 for a polygon no search may enter.
    std::vector<int> island;
    bool anyWalkable = false;  // some polygon has an island
    // For each square cell of kCell world units over the mesh bounds, the walkable polygons whose
    // bounds come within kGridReach of it, in the order Detour lists polygons for a box (its
    // bounding-volume tree's leaves front to back). They include every polygon a box of
    // half-size kGridReach around a point of the cell can meet. Empty when the mesh has more
    // than one tile.
    static constexpr float kCell = 1.0f, kGridReach = 2.0f;
    float gridMin[2] = {0, 0};
    int gridSize[2] = {0, 0};
    std::vector<uint32_t> cellStart;  // cell c lists cellPolys[cellStart[c] .. cellStart[c + 1])
    std::vector<uint32_t> cellPolys;
    // The cell of p, or -1 outside the grid.
    int Cell(Vector3 p) const {
        float fx = std::floor((p.x - gridMin[0]) / kCell), fz = std::floor((p.z - gridMin[1]) / kCell);
        if (!(fx >= 0 && fz >= 0 && fx < static_cast<float>(gridSize[0]) &&
              fz < static_cast<float>(gridSize[1])))
            return -1;
        return static_cast<int>(fz) * gridSize[0] + static_cast<int>(fx);
    }

    static uint32_t Bits(float f) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    }
    static size_t Mix(uint64_t h) {
        h ^= h >> 29;
        h *= 0xbf58476d1ce4e5b9ull;
        h ^= h >> 32;
        return static_cast<size_t>(h);
    }
};

NavMesh::NavMesh() = default;

NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

NavMesh::Memo& NavMesh::memo() const {
    if (memo_) return *memo_;
    memo_ = std::make_unique<Memo>();
    const dtMeshTile* t = mesh_ ? static_cast<const dtNavMesh*>(mesh_)->getTile(0) : nullptr;
    if (t && t->header) {
        memo_->bounds.resize(t->header->polyCount);
        for (int i = 0; i < t->header->polyCount; ++i) {
            const dtPoly& poly = t->polys[i];
            std::array<float, 4> b{INFINITY, INFINITY, -INFINITY, -INFINITY};
            auto grow = [&b](const float* v) {
                b[0] = std::min(b[0], v[0]);
                b[1] = std::min(b[1], v[2]);
                b[2] = std::max(b[2], v[0]);
                b[3] = std::max(b[3], v[2]);
            };
            for (int k = 0; k < poly.vertCount; ++k) grow(&t->verts[poly.verts[k] * 3]);
            if (t->detailMeshes && i < t->header->detailMeshCount) {
                const dtPolyDetail& pd = t->detailMeshes[i];
                for (int k = 0; k < pd.vertCount; ++k) grow(&t->detailVerts[(pd.vertBase + k) * 3]);
            }
            memo_->bounds[i] = b;
        }
        std::vector<int>& up = memo_->island;
        up.assign(t->header->polyCount, -1);
        auto root = [&up](int i) {
            while (up[i] != i) i = up[i] = up[up[i]];
            return i;
        };
        // The default filter's rule: any of its include flags and none of its exclude flags.
        const dtQueryFilter& f = Filter();
        for (int i = 0; i < t->header->polyCount; ++i)
            if ((t->polys[i].flags & f.getIncludeFlags()) && !(t->polys[i].flags & f.getExcludeFlags()))
                up[i] = i;
        for (int i = 0; i < t->header->polyCount; ++i) {
            if (up[i] < 0) continue;
            for (unsigned l = t->polys[i].firstLink; l != DT_NULL_LINK; l = t->links[l].next) {
                unsigned j = mesh_->decodePolyIdPoly(t->links[l].ref);
                if (t->links[l].ref == 0 || j >= up.size() || up[j] < 0) continue;
                int a = root(i), b = root(static_cast<int>(j));
                if (a != b) up[std::max(a, b)] = std::min(a, b);
            }
        }
        for (int i = 0; i < t->header->polyCount; ++i)
            if (up[i] >= 0) {
                up[i] = root(i);
                memo_->anyWalkable = true;
            }
        if (mesh_->getMaxTiles() == 1) BuildGrid(*memo_, t);
    }
    return *memo_;
}

void NavMesh::BuildGrid(Memo& m, const dtMeshTile* t) const {
    // Detour's listing order: the tree's leaves as stored, or the polygons by index without one
    // (off-mesh links are never listed); only polygons the filter lets through.
    std::vector<int> order;
    if (t->bvTree && t->header->bvNodeCount > 0) {
        for (int k = 0; k < t->header->bvNodeCount; ++k)
            if (t->bvTree[k].i >= 0) order.push_back(t->bvTree[k].i);
    } else {
        for (int i = 0; i < t->header->polyCount; ++i)
            if (t->polys[i].getType() != DT_POLYTYPE_OFFMESH_CONNECTION) order.push_back(i);
    }
    const dtQueryFilter& f = Filter();
    const dtPolyRef base = mesh_->getPolyRefBase(t);
    m.gridMin[0] = bmin_[0];
    m.gridMin[1] = bmin_[1];
    // Up to 1024 cells a side (a level is a few dozen units across); a larger mesh goes without.
    for (int a = 0; a < 2; ++a) {
        float side = std::ceil((bmax_[a] - bmin_[a]) / Memo::kCell);
        if (!(side >= 0.0f && side <= 1024.0f)) {
            m.gridSize[0] = m.gridSize[1] = 0;
            return;
        }
        m.gridSize[a] = std::max(1, static_cast<int>(side));
    }
    const int cells = m.gridSize[0] * m.gridSize[1];
    // A cell takes a polygon whose bounds meet the cell grown by the reach (and a centimetre for
    // the rounding of a point's cell).
    const float grow = Memo::kGridReach + 0.01f;
    auto span = [&](float lo, float hi, int a, int& c0, int& c1) {
        const float last = static_cast<float>(m.gridSize[a] - 1);
        c0 = static_cast<int>(std::clamp(std::floor((lo - grow - m.gridMin[a]) / Memo::kCell), 0.0f, last));
        c1 = static_cast<int>(std::clamp(std::floor((hi + grow - m.gridMin[a]) / Memo::kCell), 0.0f, last));
    };
    std::vector<uint32_t> count(cells + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            m.cellStart.assign(cells + 1, 0);
            for (int c = 0; c < cells; ++c) m.cellStart[c + 1] = m.cellStart[c] + count[c];
            m.cellPolys.assign(m.cellStart[cells], 0);
            std::fill(count.begin(), count.end(), 0);
        }
        for (int ip : order) {
            const dtPoly& poly = t->polys[ip];
            if (!(poly.flags & f.getIncludeFlags()) || (poly.flags & f.getExcludeFlags())) continue;
            if (static_cast<size_t>(ip) >= m.bounds.size()) continue;
            const std::array<float, 4>& b = m.bounds[ip];
            if (!std::isfinite(b[0]) || !std::isfinite(b[1]) || !std::isfinite(b[2]) || !std::isfinite(b[3]))
                continue;  // a polygon without vertices has no point to be near
            int x0, x1, z0, z1;
            span(b[0], b[2], 0, x0, x1);
            span(b[1], b[3], 1, z0, z1);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) {
                    int c = z * m.gridSize[0] + x;
                    if (pass == 1) m.cellPolys[m.cellStart[c] + count[c]] = base | static_cast<dtPolyRef>(ip);
                    ++count[c];
                }
        }
    }
}

int NavMesh::polygonCount() const {
    const dtNavMesh* m = mesh_;
    const dtMeshTile* t = m ? m->getTile(0) : nullptr;
    return t && t->header ? t->header->polyCount : 0;
}

std::shared_ptr<NavMesh> NavMesh::Bake(const std::vector<Box>& walkableIn,
                                       const std::vector<Box>& obstaclesIn, float agentRadius) {
    std::vector<Box> walkable = walkableIn, obstacles = obstaclesIn;
    for (auto* list : {&walkable, &obstacles})
        for (auto& b : *list) b.footprint = Hull(b.footprint);
    uint64_t h = HashBoxes(walkable, obstacles, agentRadius);
    NavState& st = State();
    if (auto it = st.cache.find(h); it != st.cache.end()) return it->second;
    auto mesh = NavMeshBuilder::Build(walkable, obstacles, agentRadius, h);
    ++st.bakes;
    if (!mesh) return nullptr;
    st.cache[h] = mesh;
    st.cacheOrder.push_back(h);
    if (st.cacheOrder.size() > kCacheSize) {
        st.cache.erase(st.cacheOrder.front());
        st.cacheOrder.pop_front();
    }
    return mesh;
}

std::shared_ptr<NavMesh> NavMesh::Bake(GameObject* root, float agentRadius) {
    std::vector<Box> walk, walls;
    if (!root) return Bake(walk, walls, agentRadius);
    std::function<void(GameObject*)> visit = [&](GameObject* go) {
        if (!go->activeInHierarchy()) return;
        Collect(go, walk, walls);
        for (Transform* t : go->transform()->children()) visit(t->gameObject());
    };
    visit(root);
    return Bake(walk, walls, agentRadius);
}

void NavMesh::SetBakeDefinition(BakeDefinition definition) {
    State().definition = std::move(definition);
}

const NavMesh::BakeDefinition& NavMesh::bakeDefinition() {
    return State().definition;
}

bool NavMesh::SceneHasFloor() {
    for (const std::string& t : State().definition.walkableTags)
        if (GameObject::FindGameObjectWithTag(t)) return true;
    return false;
}

std::shared_ptr<NavMesh> NavMesh::BuildFromScene() {
    return BuildFromScene(State().definition.agentRadius);
}

std::shared_ptr<NavMesh> NavMesh::BuildFromScene(float agentRadius) {
    NavState& st = State();
    const std::vector<std::string>& floorTags = st.definition.walkableTags;
    std::vector<Box> walk, walls;
    Ref<GameObject> source;
    for (GameObject* go : World::Get().objects()) {
        if (!go || !go->activeInHierarchy() || go->destroyRequested()) continue;
        size_t before = walk.size();
        Collect(go, walk, walls);
        if (!source && walk.size() > before && !floorTags.empty() && go->CompareTag(floorTags.front()))
            source = go;
        if (!source && walk.size() > before) source = go;
    }
    std::shared_ptr<NavMesh> mesh = walk.empty() ? nullptr : Bake(walk, walls, agentRadius);
    if (walk.empty()) {
        std::string tags;
        for (const std::string& t : floorTags) tags += (tags.empty() ? "\"" : ", \"") + t + "\"";
        Debug::LogWarning(
            floorTags.empty()
                ? "NavMesh.BuildFromScene: no walkable tags are defined (NavMesh::SetBakeDefinition)."
                : "NavMesh.BuildFromScene: no active floor (colliders tagged " + tags + ").");
    }
    if (st.active && st.active != mesh) st.active->memo_.reset();
    st.active = mesh;
    st.activeSource = mesh ? source : Ref<GameObject>();
    st.fromScene = mesh != nullptr;
    return mesh;
}

NavMesh* NavMesh::active() {
    return State().active.get();
}
std::shared_ptr<NavMesh> NavMesh::activeShared() {
    return State().active;
}

void NavMesh::SetActive(std::shared_ptr<NavMesh> mesh) {
    NavState& st = State();
    if (st.active && st.active != mesh) st.active->memo_.reset();
    st.active = std::move(mesh);
    st.activeSource = nullptr;
    st.fromScene = false;
}

bool NavMesh::activeIsStale() {
    NavState& st = State();
    if (!st.fromScene) return false;
    GameObject* g = st.activeSource.get();
    return !g || !g->activeInHierarchy() || g->destroyRequested();
}

void NavMesh::ClearCache() {
    State().cache.clear();
    State().cacheOrder.clear();
}

int NavMesh::bakeCount() {
    return State().bakes;
}

const char* NavFailureText(NavFailure f) {
    switch (f) {
        case NavFailure::None:
            return "no failure";
        case NavFailure::NoMesh:
            return "there is no navigation mesh";
        case NavFailure::InvalidInput:
            return "a position or distance is not a finite number";
        case NavFailure::OffMesh:
            return "the point is off the mesh";
        case NavFailure::StartOffMesh:
            return "the start is off the mesh";
        case NavFailure::EndOffMesh:
            return "the end is off the mesh";
        case NavFailure::NoPath:
            return "no path joins the start and the end";
        case NavFailure::Inactive:
            return "the agent is not active";
    }
    return "unknown failure";
}

bool NavMesh::SamplePosition(Vector3 point, NavMeshHit& hit, float maxDistance) {
    NavMesh* m = active();
    hit = {};
    if (!m) {
        hit.failure = NavFailure::NoMesh;
        return false;
    }
    return m->Sample(point, hit, maxDistance);
}

bool NavMesh::CalculatePath(Vector3 from, Vector3 to, NavMeshPath& path) {
    NavMesh* m = active();
    path.ClearCorners();
    if (!m) {
        path.failure = NavFailure::NoMesh;
        return false;
    }
    return m->FindPath(from, to, path);
}

uint32_t NavMesh::Nearest(Vector3 p, float reach, Vector3& onMesh) const {
    if (!query_ || !(reach >= 0)) return 0;
    Memo& m = memo();
    const uint32_t kx = Memo::Bits(p.x), kz = Memo::Bits(p.z), kr = Memo::Bits(reach);
    Memo::NearestSlot& slot =
        m.nearest[Memo::Mix((uint64_t{kx} << 32 | kz) ^ (uint64_t{kr} * 0x9e3779b97f4a7c15ull)) %
                  Memo::kNearest];
    if (!slot.used || slot.x != kx || slot.z != kz || slot.reach != kr) {
        slot.used = true;
        slot.x = kx;
        slot.z = kz;
        slot.reach = kr;
        slot.wrote = false;
        slot.ref = NearestUncached(p, reach, slot.on, slot.wrote);
    }
    if (slot.wrote) onMesh = slot.on;
    return slot.ref;
}

bool NavMesh::NearestSurelyFound(Vector3 p) const {
    // The nearest polygon then lies within the mesh bounds' diagonal and the distance to them,
    // under 7.1e3 units: inside Nearest's reach.
    if (!query_ || !std::isfinite(p.x) || !std::isfinite(p.z)) return false;
    for (int a = 0; a < 2; ++a) {
        float v = a == 0 ? p.x : p.z;
        if (!(bmax_[a] - bmin_[a] < 5000.0f) || !(v >= bmin_[a] - 1000.0f && v <= bmax_[a] + 1000.0f))
            return false;
    }
    return memo().anyWalkable;
}

uint32_t NavMesh::NearestUncached(Vector3 p, float reach, Vector3& onMesh, bool& wrote) const {
    reach = std::max(reach, 0.01f);
    constexpr int kMax = kMaxListed;
    // Paths ask with a reach the size of the level, which visits every polygon. A small box
    // around p is tried first: a polygon whose closest point lies within `r` of p overlaps the
    // box, and Detour lists the polygons of a smaller box in the same relative order (one tile,
    // its bounding-volume tree walked front to back), so a nearest found well inside the box
    // is the one the full box would give, ties included. A mesh with more polygons than one
    // query returns skips this, as the full query would have cut its own list short.
    //
    // The smallest box's polygons come from the grid when p lies over it: the cell's list holds
    // every polygon that can be nearer than the box's half-size, in Detour's order, so the
    // nearest it gives well inside that distance (and the reach, when shorter) is the one
    // Detour's list for the box, or for any reach from there up, would give; when it finds none
    // that near, neither would the box.
    if (polygonCount() <= kMax) {
        bool gridTried = false;
        if (const Memo& m = memo(); !m.cellStart.empty()) {
            if (int cell = m.Cell(p); cell >= 0) {
                gridTried = true;
                Vector3 on;
                float d2 = 0;
                const uint32_t* first = m.cellPolys.data() + m.cellStart[cell];
                int n = static_cast<int>(m.cellStart[cell + 1] - m.cellStart[cell]);
                uint32_t ref = NearestOf(first, n, p, on, d2);
                const float within = 0.9f * std::min(reach, Memo::kGridReach);
                if (ref && d2 < within * within) {
                    onMesh = on;
                    wrote = true;
                    return ref;
                }
            }
        }
        for (float r : {2.0f, 8.0f}) {
            if (r >= reach) break;
            if (gridTried && r == Memo::kGridReach) continue;
            Vector3 on;
            float d2 = 0;
            uint32_t ref = NearestInBox(p, r, on, d2);
            if (ref && d2 < (0.9f * r) * (0.9f * r)) {
                onMesh = on;
                wrote = true;
                return ref;
            }
        }
    }
    Vector3 on;
    float bestD = 0;
    uint32_t best = NearestInBox(p, reach, on, bestD);
    if (!best) return 0;
    onMesh = on;
    wrote = true;
    if (bestD > reach * reach + 1e-6f) return 0;
    return best;
}

uint32_t NavMesh::NearestInBox(Vector3 p, float reach, Vector3& onMesh, float& dist2) const {
    // Detour walks every tile cell a query box covers, so the box is cut down to the mesh first;
    // the nearest polygon to p is then picked here (findNearestPoly measures from the box centre).
    float lo[2] = {std::max(p.x - reach, bmin_[0]), std::max(p.z - reach, bmin_[1])};
    float hi[2] = {std::min(p.x + reach, bmax_[0]), std::min(p.z + reach, bmax_[1])};
    if (lo[0] > hi[0] || lo[1] > hi[1]) return 0;
    float c[3] = {(lo[0] + hi[0]) * 0.5f, floorY_, (lo[1] + hi[1]) * 0.5f};
    float ext[3] = {(hi[0] - lo[0]) * 0.5f + 0.01f, halfHeight_, (hi[1] - lo[1]) * 0.5f + 0.01f};
    dtPolyRef polys[kMaxListed];
    int n = 0;
    if (dtStatusFailed(query_->queryPolygons(c, ext, &Filter(), polys, &n, kMaxListed))) return 0;
    return NearestOf(polys, n, p, onMesh, dist2);
}

uint32_t NavMesh::NearestOf(const uint32_t* polys, int n, Vector3 p, Vector3& onMesh, float& dist2) const {
    constexpr int kMax = kMaxListed;
    float q[3] = {p.x, floorY_, p.z};
    dtPolyRef best = 0;
    float bestD = INFINITY;
    // A polygon whose bounds lie farther than some polygon's distance (and a millimetre, far
    // above rounding) cannot be the nearest, so it is not measured. The polygon with the
    // nearest bounds is measured first to set that distance; the rest are then taken in
    // Detour's order, so of equally near polygons the first listed still wins.
    const std::vector<std::array<float, 4>>& bounds = memo().bounds;
    float low[kMax];
    int first = -1;
    for (int i = 0; i < n; ++i) {
        unsigned ip = mesh_->decodePolyIdPoly(polys[i]);
        low[i] = 0;
        if (ip < bounds.size()) {
            const std::array<float, 4>& b = bounds[ip];
            float bx = std::max({b[0] - q[0], 0.0f, q[0] - b[2]}),
                  bz = std::max({b[1] - q[2], 0.0f, q[2] - b[3]});
            low[i] = bx * bx + bz * bz;
        }
        if (first < 0 || low[i] < low[first]) first = i;
    }
    float firstCp[3];
    float skipBeyond = INFINITY;
    bool firstOk =
        first >= 0 && dtStatusSucceed(query_->closestPointOnPoly(polys[first], q, firstCp, nullptr));
    if (firstOk) {
        float dx = firstCp[0] - q[0], dz = firstCp[2] - q[2];
        float r = std::sqrt(dx * dx + dz * dz) + 1e-3f;
        skipBeyond = r * r;
    }
    for (int i = 0; i < n; ++i) {
        if (low[i] > skipBeyond) continue;
        float cp[3];
        if (i == first) {
            if (!firstOk) continue;
            std::memcpy(cp, firstCp, sizeof cp);
        } else if (dtStatusFailed(query_->closestPointOnPoly(polys[i], q, cp, nullptr))) {
            continue;
        }
        float dx = cp[0] - q[0], dz = cp[2] - q[2];
        float d = dx * dx + dz * dz;
        if (d < bestD) {
            bestD = d;
            best = polys[i];
            onMesh = {cp[0], cp[1], cp[2]};
        }
    }
    dist2 = bestD;
    return best;
}

namespace {
bool Finite(Vector3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}
}  // namespace

bool NavMesh::Sample(Vector3 point, NavMeshHit& hit, float maxDistance) const {
    hit = {};
    auto fail = [&](NavFailure f) {
        hit.failure = f;
        return false;
    };
    // An infinite distance means "anywhere": the whole mesh; NaN is no distance at all.
    if (std::isnan(maxDistance) || !Finite(point)) return fail(NavFailure::InvalidInput);
    if (!std::isfinite(maxDistance)) maxDistance = 1e4f;
    Vector3 on;
    if (!Nearest(point, maxDistance, on)) return fail(NavFailure::OffMesh);
    float d = Vector2::Distance({point.x, point.z}, {on.x, on.z});
    if (d > maxDistance + 1e-4f) return fail(NavFailure::OffMesh);
    hit.position = on;
    hit.distance = d;
    hit.hit = true;
    return true;
}

bool NavMesh::FindPath(Vector3 from, Vector3 to, NavMeshPath& path) const {
    path.ClearCorners();
    auto fail = [&](NavFailure f) {
        path.failure = f;
        return false;
    };
    if (!Finite(from) || !Finite(to)) return fail(NavFailure::InvalidInput);
    if (!query_) return fail(NavFailure::NoMesh);
    Memo& m = memo();
    const uint32_t fx = Memo::Bits(from.x), fz = Memo::Bits(from.z), tx = Memo::Bits(to.x),
                   tz = Memo::Bits(to.z);
    Memo::PathSlot& slot =
        m.paths[Memo::Mix((uint64_t{fx} << 32 | fz) ^ ((uint64_t{tx} << 32 | tz) * 0x9e3779b97f4a7c15ull)) %
                Memo::kPaths];
    if (!slot.used || slot.fx != fx || slot.fz != fz || slot.tx != tx || slot.tz != tz) {
        slot.used = true;
        slot.fx = fx;
        slot.fz = fz;
        slot.tx = tx;
        slot.tz = tz;
        slot.found = FindPathUncached(from, to, slot.path);
    }
    path = slot.path;
    return slot.found;
}

// FindPath's corners run from the start's nearest point (moved onto its polygon's boundary
// when rounding puts it outside) to the end's (merged with the corner before when within
// 1/16384 of it). On one island of a mesh of fewer polygons than the search's node pool and
// its path buffer hold, the search reaches the end polygon, so the corners are at least as long
// as the straight line between those two points, less what rounding takes off a sum of at most
// 257 lengths. When an end is off the mesh the corners are the two points asked about.
float NavMesh::PathLengthAtLeast(Vector3 from, Vector3 to) const {
    if (!Finite(from) || !Finite(to) || !query_ || polygonCount() > 250 || mesh_->getMaxTiles() != 1)
        return NAN;
    Vector3 s, e;
    dtPolyRef startRef = Nearest(from, kStartReach, s);
    dtPolyRef endRef = startRef ? Nearest(to, 1e4f, e) : 0;
    if (!startRef || !endRef) return Vector2::Distance({from.x, from.z}, {to.x, to.z});
    const std::vector<int>& island = memo().island;
    unsigned a = mesh_->decodePolyIdPoly(startRef), b = mesh_->decodePolyIdPoly(endRef);
    if (a >= island.size() || b >= island.size() || island[a] < 0 || island[a] != island[b]) return NAN;
    float d = Vector2::Distance({s.x, s.z}, {e.x, e.z});
    return std::max(0.0f, (d - 2e-4f) * (1.0f - 1e-4f));
}

bool NavMesh::FindPathUncached(Vector3 from, Vector3 to, NavMeshPath& path) const {
    path.ClearCorners();
    auto fail = [&](NavFailure f) {
        path.failure = f;
        return false;
    };
    Vector3 s, e;
    dtPolyRef startRef = Nearest(from, kStartReach, s);
    if (!startRef) return fail(NavFailure::StartOffMesh);
    dtPolyRef endRef = Nearest(to, 1e4f, e);
    if (!endRef) return fail(NavFailure::EndOffMesh);
    constexpr int kMax = 256;
    dtPolyRef polys[kMax];
    int n = 0;
    float sp[3] = {s.x, s.y, s.z}, ep[3] = {e.x, e.y, e.z};
    dtStatus st = query_->findPath(startRef, endRef, sp, ep, &Filter(), polys, &n, kMax);
    if (dtStatusFailed(st) || n == 0) return fail(NavFailure::NoPath);
    bool partial = polys[n - 1] != endRef || dtStatusDetail(st, DT_PARTIAL_RESULT);
    if (polys[n - 1] != endRef) query_->closestPointOnPoly(polys[n - 1], ep, ep, nullptr);
    float corners[kMax * 3];
    int nc = 0;
    if (dtStatusFailed(query_->findStraightPath(sp, ep, polys, n, corners, nullptr, nullptr, &nc, kMax)) ||
        nc == 0)
        return fail(NavFailure::NoPath);
    for (int i = 0; i < nc; ++i)
        path.corners.push_back({corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]});
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

}  // namespace nb
