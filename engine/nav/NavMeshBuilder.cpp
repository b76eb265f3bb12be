/*
 * Bakes floor and obstacle footprints into a Detour mesh with a query object. Floors are
 * rasterised into a heightfield, obstacles are cut out of its compact form, what is left is
 * eroded, split into regions, traced into contours and meshed, and Detour packs the result as one
 * tile. Each stage reads what the stage before it wrote, so their order is fixed. A stage that
 * fails logs its name and makes the whole build return null.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace nb {

namespace {
// Owns the Recast intermediates so every exit path frees them.
struct RecastBuild {
    rcHeightfield* hf = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    // The Recast free functions accept null, so a build that stopped early can be torn down with
    // its later members still unset.
    ~RecastBuild() {
        rcFreeHeightField(hf);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// Returns null in the mesh's own type so that a failing stage can log and leave in a single return
// statement.
std::shared_ptr<NavMesh> Fail(const char* what) {
    Debug::LogError(std::string("NavMesh bake failed: ") + what);
    return nullptr;
}
}  // namespace

std::shared_ptr<NavMesh> NavMeshBuilder::Build(const std::vector<NavMesh::Box>& walkable,
                                               const std::vector<NavMesh::Box>& obstacles, float agentRadius,
                                               uint64_t hash) {
    if (walkable.empty()) return Fail("no walkable floor (no colliders on objects with a walkable tag)");
    agentRadius = std::max(0.0f, agentRadius);
    // Half the radius, kept within limits: a radius of 0.4 gives cells of 0.2, a radius of 0.1 is
    // raised from 0.05 to 0.1, and a radius of 1 is held at 0.25.
    const float cs = std::clamp(agentRadius * 0.5f, 0.1f, 0.25f);
    const float ch = 0.1f;
    const float agentHeight = 2.0f, agentClimb = 0.4f;

    // The bounds start inside out, so the first point replaces them whatever its sign. A footprint
    // point's y is world z and goes to index 2; index 1 is the height.
    float bmin[3] = {INFINITY, INFINITY, INFINITY}, bmax[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (const auto& b : walkable) {
        for (Vector2 p : b.footprint) {
            bmin[0] = std::min(bmin[0], p.x);
            bmax[0] = std::max(bmax[0], p.x);
            bmin[2] = std::min(bmin[2], p.y);
            bmax[2] = std::max(bmax[2], p.y);
        }
        bmin[1] = std::min(bmin[1], b.yMax);
        bmax[1] = std::max(bmax[1], b.yMax);
    }
    // Leaves a unit below the lowest floor, and above the highest one room for the agent plus a
    // unit. floorY_ below adds the lower unit back, so the two must change together.
    bmin[1] -= 1.0f;
    bmax[1] += agentHeight + 1.0f;
    for (int i : {0, 2}) {
        bmin[i] -= cs * 2;
        bmax[i] += cs * 2;
    }

    rcContext ctx(false);
    RecastBuild rb;
    int w = 0, h = 0;
    rcCalcGridSize(bmin, bmax, cs, &w, &h);
    // The product is taken in 64 bits because two large int sides could overflow before the
    // comparison. At a cell size of 0.25 the limit is reached by a square level of about 1000
    // units a side.
    if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > 16'000'000) return Fail("level too large or empty");
    rb.hf = rcAllocHeightfield();
    if (!rb.hf || !rcCreateHeightfield(&ctx, *rb.hf, w, h, bmin, bmax, cs, ch)) return Fail("heightfield");

    // Recast wants these in cells. Height and radius round up and climb rounds down, so the agent
    // is never treated as smaller or more agile than asked: here 20 cells high and 4 of climb, and
    // a radius of 0.4 over cells of 0.2 gives 2.
    const int walkableHeight = static_cast<int>(std::ceil(agentHeight / ch));
    const int walkableClimb = static_cast<int>(std::floor(agentClimb / ch));
    const int walkableRadius = static_cast<int>(std::ceil(agentRadius / cs));

    // Floors: a fan over each footprint at its top. Recast counts a triangle as walkable only
    // when its normal points up (+y), so each triangle is wound to make it so.
    std::vector<float> verts;
    std::vector<int> tris;
    for (const auto& b : walkable) {
        if (b.footprint.size() < 3) continue;
        // Indices count vertices across all floors, so each footprint's triangles are offset by
        // the vertices already stored.
        int base = static_cast<int>(verts.size() / 3);
        for (Vector2 p : b.footprint) verts.insert(verts.end(), {p.x, b.yMax, p.y});
        // The fan covers the outline exactly only if the footprint is convex with its corners in
        // order. Four corners give the triangles 0-1-2 and 0-2-3.
        for (size_t i = 1; i + 1 < b.footprint.size(); ++i) {
            Vector2 a = b.footprint[0], c1 = b.footprint[i], c2 = b.footprint[i + 1];
            float ny = (c1.y - a.y) * (c2.x - a.x) - (c1.x - a.x) * (c2.y - a.y);  // y of (c1-a) × (c2-a)
            int i1 = base + static_cast<int>(i), i2 = base + static_cast<int>(i + 1);
            // For a = (0,0), c1 = (1,0), c2 = (1,1), ny is 0*1 - 1*1 = -1, so the last two indices
            // swap and the normal points up.
            if (ny < 0) std::swap(i1, i2);
            tris.insert(tris.end(), {base, i1, i2});
        }
    }
    const int nt = static_cast<int>(tris.size() / 3);
    // Zero is RC_NULL_AREA: the marking call only raises triangles that pass the slope test, so
    // the rest must start out unwalkable.
    std::vector<unsigned char> areas(nt, 0);
    rcMarkWalkableTriangles(&ctx, 45.0f, verts.data(), static_cast<int>(verts.size() / 3), tris.data(), nt,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(),
                              areas.data(), nt, *rb.hf, walkableClimb))
        return Fail("rasterisation");
    // Where one floor lies above another with less than the agent's height between them, the lower
    // one stops being walkable there.
    rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *rb.hf);

    rb.chf = rcAllocCompactHeightfield();
    if (!rb.chf || !rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *rb.hf, *rb.chf))
        return Fail("compact heightfield");
    // Walls carve the whole column; erosion then grows every edge (walls and the floor's rim)
    // by the agent radius.
    for (const auto& o : obstacles) {
        if (o.footprint.size() < 3) continue;
        std::vector<float> pv;
        for (Vector2 p : o.footprint) pv.insert(pv.end(), {p.x, 0.0f, p.y});
        // The y of the points is not used; the two height arguments set the range. They reach past
        // the bounds at both ends, so an obstacle blocks floors at every height, whatever its own
        // yMax.
        rcMarkConvexPolyArea(&ctx, pv.data(), static_cast<int>(o.footprint.size()), bmin[1] - 10.0f,
                             bmax[1] + 10.0f, RC_NULL_AREA, *rb.chf);
    }
    // Has to run after the obstacles are marked, or their edges would get no clearance, and before
    // the distance field, which is computed from the remaining areas. A radius of zero has nothing
    // to shrink.
    if (walkableRadius > 0 && !rcErodeWalkableArea(&ctx, walkableRadius, *rb.chf)) return Fail("erosion");
    if (!rcBuildDistanceField(&ctx, *rb.chf)) return Fail("distance field");
    // No border is needed for a lone tile. Isolated regions under 8 cells are dropped, and those
    // under 400 are merged into a neighbour where possible.
    if (!rcBuildRegions(&ctx, *rb.chf, 0, 8, 400)) return Fail("regions");
    rb.cset = rcAllocContourSet();
    // The error is in cells, while the longest edge is 12 world units turned into cells, 48 of
    // them at a cell size of 0.25.
    if (!rb.cset || !rcBuildContours(&ctx, *rb.chf, 1.3f, static_cast<int>(12.0f / cs), *rb.cset))
        return Fail("contours");
    rb.pmesh = rcAllocPolyMesh();
    // Detour refuses polygons with more vertices than DT_VERTS_PER_POLYGON, so the limit is
    // applied here.
    if (!rb.pmesh || !rcBuildPolyMesh(&ctx, *rb.cset, DT_VERTS_PER_POLYGON, *rb.pmesh))
        return Fail("polygon mesh");
    // An empty mesh is not an error to Recast, so it is caught here with a message that names the
    // likely cause.
    if (rb.pmesh->npolys == 0)
        return Fail("nothing walkable is left once walls and the agent radius are taken out");
    rb.dmesh = rcAllocPolyMeshDetail();
    if (!rb.dmesh || !rcBuildPolyMeshDetail(&ctx, *rb.pmesh, *rb.chf, cs * 6.0f, ch, *rb.dmesh))
        return Fail("detail mesh");
    // Detour's default query filter passes only polygons with a flag bit set, so a polygon left at
    // 0 could not be found or crossed.
    for (int i = 0; i < rb.pmesh->npolys; ++i)
        rb.pmesh->flags[i] = rb.pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

    // Zeroing the rest means no off-mesh links and tile position 0, 0.
    dtNavMeshCreateParams p{};
    p.verts = rb.pmesh->verts;
    p.vertCount = rb.pmesh->nverts;
    p.polys = rb.pmesh->polys;
    p.polyAreas = rb.pmesh->areas;
    p.polyFlags = rb.pmesh->flags;
    p.polyCount = rb.pmesh->npolys;
    p.nvp = rb.pmesh->nvp;
    p.detailMeshes = rb.dmesh->meshes;
    p.detailVerts = rb.dmesh->verts;
    p.detailVertsCount = rb.dmesh->nverts;
    p.detailTris = rb.dmesh->tris;
    p.detailTriCount = rb.dmesh->ntris;
    // World units here, unlike the cell counts handed to Recast above.
    p.walkableHeight = agentHeight;
    p.walkableRadius = agentRadius;
    p.walkableClimb = agentClimb;
    rcVcopy(p.bmin, rb.pmesh->bmin);
    rcVcopy(p.bmax, rb.pmesh->bmax);
    p.cs = cs;
    p.ch = ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) return Fail("Detour mesh data");

    std::shared_ptr<NavMesh> mesh(new NavMesh());
    mesh->mesh_ = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh owns the buffer once init succeeds. Until then it still
    // belongs to this function, so the failure branch frees it and the later ones must not.
    if (!mesh->mesh_ || dtStatusFailed(mesh->mesh_->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return Fail("Detour mesh init");
    }
    // The query keeps a pointer to the mesh, which must be initialised first. 4096 caps the nodes
    // a search may use.
    mesh->query_ = dtAllocNavMeshQuery();
    if (!mesh->query_ || dtStatusFailed(mesh->query_->init(mesh->mesh_, 4096)))
        return Fail("Detour query init");
    mesh->hash_ = hash;
    mesh->agentRadius_ = agentRadius;
    // Starts at the lowest floor top and ends at the highest: floors at 0 and 3 give 3.
    mesh->floorY_ = (bmin[1] + 1.0f);
    for (const auto& b : walkable) mesh->floorY_ = std::max(mesh->floorY_, b.yMax);
    // More than the full height of the bounds: a lone floor at 0 spans -1 to 3 and gives 14.
    mesh->halfHeight_ = (bmax[1] - bmin[1]) + 10.0f;
    // Only x and z are kept, so index 1 here is z, not height.
    mesh->bmin_[0] = rb.pmesh->bmin[0];
    mesh->bmin_[1] = rb.pmesh->bmin[2];
    mesh->bmax_[0] = rb.pmesh->bmax[0];
    mesh->bmax_[1] = rb.pmesh->bmax[2];
    return mesh;
}

}  // namespace nb
