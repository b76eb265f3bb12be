#include "engine/physics/RayGrid.h"

#include <algorithm>
#include <cmath>

namespace nb {

namespace {
// World units a fixture's box is widened by in the grid, so that a hit point rounded just
// outside the box still lies in a cell that lists the fixture.
constexpr float kPad = 1e-3f;
// World units per cell: about a wall's length, so a ray crosses few cells and each lists few
// walls (measured: 1 to 3 units cost the same on the benchmark levels).
constexpr float kCell = 2.0f;
constexpr int kMaxCellsPerSide = 256;
}  // namespace

void RayGrid::Build(std::vector<b2Fixture*> fixtures) {
    fixtures_ = std::move(fixtures);
    items_.clear();
    cellStart_.clear();
    cellItems_.clear();
    nx_ = ny_ = 0;
    std::vector<b2AABB> boxes;
    for (b2Fixture* f : fixtures_)
        for (int c = 0; c < f->GetShape()->GetChildCount(); ++c) {
            items_.push_back({f, c});
            b2AABB a = f->GetAABB(c);
            a.lowerBound -= b2Vec2(kPad, kPad);
            a.upperBound += b2Vec2(kPad, kPad);
            boxes.push_back(a);
        }
    tested_.assign(items_.size(), 0);
    query_ = 0;
    if (items_.empty()) return;
    b2AABB all = boxes.front();
    for (const b2AABB& a : boxes) all.Combine(a);
    b2Vec2 ext = all.upperBound - all.lowerBound;
    // Coarser cells for very large levels.
    cell_ = std::max({kCell, ext.x / kMaxCellsPerSide, ext.y / kMaxCellsPerSide});
    inv_ = 1.0f / cell_;
    lo_ = all.lowerBound;
    nx_ = std::max(1, static_cast<int>(std::ceil(ext.x * inv_)));
    ny_ = std::max(1, static_cast<int>(std::ceil(ext.y * inv_)));
    auto cellRange = [&](const b2AABB& a, int& x0, int& x1, int& y0, int& y1) {
        x0 = std::clamp(static_cast<int>((a.lowerBound.x - lo_.x) * inv_), 0, nx_ - 1);
        x1 = std::clamp(static_cast<int>((a.upperBound.x - lo_.x) * inv_), 0, nx_ - 1);
        y0 = std::clamp(static_cast<int>((a.lowerBound.y - lo_.y) * inv_), 0, ny_ - 1);
        y1 = std::clamp(static_cast<int>((a.upperBound.y - lo_.y) * inv_), 0, ny_ - 1);
    };
    // Two passes: count per cell, then fill (items stay in their order within a cell).
    std::vector<uint32_t> count(static_cast<size_t>(nx_) * static_cast<size_t>(ny_) + 1, 0);
    for (const b2AABB& a : boxes) {
        int x0, x1, y0, y1;
        cellRange(a, x0, x1, y0, y1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) ++count[static_cast<size_t>(y) * nx_ + x];
    }
    cellStart_.assign(count.size(), 0);
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < count.size(); ++i) {
        cellStart_[i] = sum;
        sum += count[i];
    }
    cellStart_.back() = sum;
    cellItems_.assign(sum, 0);
    std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (uint32_t i = 0; i < boxes.size(); ++i) {
        int x0, x1, y0, y1;
        cellRange(boxes[i], x0, x1, y0, y1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) cellItems_[fill[static_cast<size_t>(y) * nx_ + x]++] = i;
    }
}

bool RayGrid::Cast(b2Vec2 p1, b2Vec2 p2, Hit& out) const {
    if (items_.empty()) return false;
    b2Vec2 d = p2 - p1;
    // The part of the segment inside the grid, as fractions [t0, t1].
    float t0 = 0, t1 = 1;
    float hiX = lo_.x + static_cast<float>(nx_) * cell_, hiY = lo_.y + static_cast<float>(ny_) * cell_;
    auto clip = [&](float p, float dp, float lo, float hi) {
        if (std::fabs(dp) < 1e-12f) return p >= lo && p <= hi;
        float a = (lo - p) / dp, b = (hi - p) / dp;
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        return t0 <= t1;
    };
    if (!clip(p1.x, d.x, lo_.x, hiX) || !clip(p1.y, d.y, lo_.y, hiY)) return false;

    if (++query_ == 0) {  // the stamps wrapped: start them afresh
        std::fill(tested_.begin(), tested_.end(), 0);
        query_ = 1;
    }
    b2RayCastInput input;
    input.p1 = p1;
    input.p2 = p2;
    input.maxFraction = 1.0f;
    bool found = false;
    uint32_t bestItem = 0;

    // Cell walk (Amanatides and Woo) from the entry point.
    b2Vec2 start = p1 + t0 * d;
    int cx = std::clamp(static_cast<int>((start.x - lo_.x) * inv_), 0, nx_ - 1);
    int cy = std::clamp(static_cast<int>((start.y - lo_.y) * inv_), 0, ny_ - 1);
    int sx = d.x > 0 ? 1 : (d.x < 0 ? -1 : 0);
    int sy = d.y > 0 ? 1 : (d.y < 0 ? -1 : 0);
    auto nextT = [&](int c, int s, float lo, float p, float dp) {
        if (s == 0) return INFINITY;
        float edge = lo + static_cast<float>(c + (s > 0 ? 1 : 0)) * cell_;
        return (edge - p) / dp;
    };
    float tx = nextT(cx, sx, lo_.x, p1.x, d.x), ty = nextT(cy, sy, lo_.y, p1.y, d.y);
    float dtx = sx ? cell_ / std::fabs(d.x) : INFINITY, dty = sy ? cell_ / std::fabs(d.y) : INFINITY;
    for (;;) {
        size_t cell = static_cast<size_t>(cy) * nx_ + cx;
        for (uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
            uint32_t i = cellItems_[k];
            if (tested_[i] == query_) continue;
            tested_[i] = query_;
            b2RayCastOutput o;
            if (!items_[i].fixture->RayCast(&o, input, items_[i].child)) continue;
            if (!found || o.fraction < out.fraction || (o.fraction == out.fraction && i < bestItem)) {
                out.fixture = items_[i].fixture;
                out.fraction = o.fraction;
                out.normal = o.normal;
                bestItem = i;
                found = true;
            }
        }
        float exitT = std::min(tx, ty);
        // Every hit nearer than the cell's far side has been seen; so has the whole segment.
        if ((found && out.fraction <= exitT) || exitT >= t1) break;
        if (tx < ty) {
            cx += sx;
            tx += dtx;
            if (cx < 0 || cx >= nx_) break;
        } else {
            cy += sy;
            ty += dty;
            if (cy < 0 || cy >= ny_) break;
        }
    }
    return found;
}

}  // namespace nb
