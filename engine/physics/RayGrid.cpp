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

RayGrid::Shape RayGrid::CopyShape(b2Fixture* f, int child, std::vector<Edge>& edges) {
    Shape s{};
    s.body = f->GetBody();
    s.fixture = f;
    const b2Shape* shape = f->GetShape();
    if (shape->GetType() == b2Shape::e_polygon) {
        const auto* poly = static_cast<const b2PolygonShape*>(shape);
        s.kind = Kind::Polygon;
        s.first = static_cast<uint32_t>(edges.size());
        s.count = static_cast<uint16_t>(poly->m_count);
        for (int i = 0; i < poly->m_count; ++i) edges.push_back({poly->m_vertices[i], poly->m_normals[i]});
    } else if (shape->GetType() == b2Shape::e_circle) {
        const auto* circle = static_cast<const b2CircleShape*>(shape);
        s.kind = Kind::Circle;
        s.centre = circle->m_p;
        s.radius = circle->m_radius;
    } else {
        s.kind = Kind::Other;
        s.first = static_cast<uint32_t>(child);
    }
    b2AABB a = f->GetAABB(child);
    s.lo = a.lowerBound - b2Vec2(kPad, kPad);
    s.hi = a.upperBound + b2Vec2(kPad, kPad);
    return s;
}

// The two tests below repeat Box2D's b2PolygonShape::RayCast and b2CircleShape::RayCast
// (maxFraction 1) operation for operation, with its own inline vector maths: changing any
// expression here changes results in the last bit, which the grid tests would catch.
[[gnu::always_inline]] inline bool RayGrid::RayPolygon(const Edge* edges, int count, const b2Transform& xf,
                                                       b2Vec2 p1w, b2Vec2 p2w, float& fraction,
                                                       b2Vec2& normal) {
    b2Vec2 p1 = b2MulT(xf.q, p1w - xf.p);
    b2Vec2 p2 = b2MulT(xf.q, p2w - xf.p);
    b2Vec2 d = p2 - p1;
    float lower = 0.0f, upper = 1.0f;
    int index = -1;
    for (int i = 0; i < count; ++i) {
        float numerator = b2Dot(edges[i].normal, edges[i].vertex - p1);
        float denominator = b2Dot(edges[i].normal, d);
        if (denominator == 0.0f) {
            if (numerator < 0.0f) return false;
        } else if (denominator < 0.0f && numerator < lower * denominator) {
            lower = numerator / denominator;  // the segment enters this half-plane
            index = i;
        } else if (denominator > 0.0f && numerator < upper * denominator) {
            upper = numerator / denominator;  // and leaves this one
        }
        if (upper < lower) return false;
    }
    if (index < 0) return false;
    fraction = lower;
    normal = b2Mul(xf.q, edges[index].normal);
    return true;
}

[[gnu::always_inline]] inline bool RayGrid::RayCircle(b2Vec2 centre, float radius, const b2Transform& xf,
                                                      b2Vec2 p1, b2Vec2 p2, float& fraction, b2Vec2& normal) {
    b2Vec2 position = xf.p + b2Mul(xf.q, centre);
    b2Vec2 s = p1 - position;
    float b = b2Dot(s, s) - radius * radius;
    b2Vec2 r = p2 - p1;
    float c = b2Dot(s, r);
    float rr = b2Dot(r, r);
    float sigma = c * c - rr * b;
    if (sigma < 0.0f || rr < b2_epsilon) return false;
    float a = -(c + b2Sqrt(sigma));
    if (!(0.0f <= a && a <= rr)) return false;
    a /= rr;
    fraction = a;
    normal = s + a * r;
    normal.Normalize();
    return true;
}

[[gnu::always_inline]] inline bool RayGrid::RayShape(const Shape& s, b2Vec2 p1, b2Vec2 p2, float& fraction,
                                                     b2Vec2& normal) const {
    switch (s.kind) {
        case Kind::Polygon:
            return RayPolygon(&edges_[s.first], s.count, s.body->GetTransform(), p1, p2, fraction, normal);
        case Kind::Circle:
            return RayCircle(s.centre, s.radius, s.body->GetTransform(), p1, p2, fraction, normal);
        case Kind::Other:
            break;
    }
    b2RayCastInput input;
    input.p1 = p1;
    input.p2 = p2;
    input.maxFraction = 1.0f;
    b2RayCastOutput o;
    if (!s.fixture->RayCast(&o, input, static_cast<int>(s.first))) return false;
    fraction = o.fraction;
    normal = o.normal;
    return true;
}

bool RayGrid::TestShape(const b2Fixture* fixture, int child, b2Vec2 p1, b2Vec2 p2, float& fraction,
                        b2Vec2& normal) {
    RayGrid g;
    g.shapes_.push_back(CopyShape(const_cast<b2Fixture*>(fixture), child, g.edges_));
    return g.RayShape(g.shapes_.front(), p1, p2, fraction, normal);
}

void RayGrid::Build(std::vector<b2Fixture*> fixtures) {
    fixtures_ = std::move(fixtures);
    shapes_.clear();
    edges_.clear();
    cellStart_.clear();
    cellItems_.clear();
    nx_ = ny_ = 0;
    for (b2Fixture* f : fixtures_)
        for (int c = 0; c < f->GetShape()->GetChildCount(); ++c) shapes_.push_back(CopyShape(f, c, edges_));
    tested_.assign(shapes_.size(), 0);
    query_ = 0;
    if (shapes_.empty()) return;
    b2AABB all;
    all.lowerBound = shapes_.front().lo;
    all.upperBound = shapes_.front().hi;
    for (const Shape& s : shapes_) {
        all.lowerBound = b2Min(all.lowerBound, s.lo);
        all.upperBound = b2Max(all.upperBound, s.hi);
    }
    b2Vec2 ext = all.upperBound - all.lowerBound;
    // Coarser cells for very large levels.
    cell_ = std::max({kCell, ext.x / kMaxCellsPerSide, ext.y / kMaxCellsPerSide});
    inv_ = 1.0f / cell_;
    lo_ = all.lowerBound;
    nx_ = std::max(1, static_cast<int>(std::ceil(ext.x * inv_)));
    ny_ = std::max(1, static_cast<int>(std::ceil(ext.y * inv_)));
    hi_ = {lo_.x + static_cast<float>(nx_) * cell_, lo_.y + static_cast<float>(ny_) * cell_};
    auto cellRange = [&](const Shape& s, int& x0, int& x1, int& y0, int& y1) {
        x0 = std::clamp(static_cast<int>((s.lo.x - lo_.x) * inv_), 0, nx_ - 1);
        x1 = std::clamp(static_cast<int>((s.hi.x - lo_.x) * inv_), 0, nx_ - 1);
        y0 = std::clamp(static_cast<int>((s.lo.y - lo_.y) * inv_), 0, ny_ - 1);
        y1 = std::clamp(static_cast<int>((s.hi.y - lo_.y) * inv_), 0, ny_ - 1);
    };
    // Two passes: count per cell, then fill (shapes stay in their order within a cell).
    std::vector<uint32_t> count(static_cast<size_t>(nx_) * static_cast<size_t>(ny_) + 1, 0);
    for (const Shape& s : shapes_) {
        int x0, x1, y0, y1;
        cellRange(s, x0, x1, y0, y1);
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
    for (uint32_t i = 0; i < shapes_.size(); ++i) {
        int x0, x1, y0, y1;
        cellRange(shapes_[i], x0, x1, y0, y1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) cellItems_[fill[static_cast<size_t>(y) * nx_ + x]++] = i;
    }
}

b2Vec2 RayGrid::WalkInverse(b2Vec2 d) {
    return {std::fabs(d.x) < 1e-12f ? 0.0f : 1.0f / d.x, std::fabs(d.y) < 1e-12f ? 0.0f : 1.0f / d.y};
}

bool RayGrid::Cast(b2Vec2 p1, b2Vec2 p2, Hit& out) const {
    return Cast(p1, p2, WalkInverse(p2 - p1), out);
}

bool RayGrid::Cast(b2Vec2 p1, b2Vec2 p2, b2Vec2 walkInverse, Hit& out) const {
    if (shapes_.empty()) return false;
    b2Vec2 d = p2 - p1;
    // The part of the segment inside the grid, as fractions [t0, t1].
    float t0 = 0, t1 = 1;
    // The walk works with reciprocals that may be a few ulps off: its fractions then are too,
    // which the shapes' padding (far wider than that) absorbs, so no hit is missed.
    const float ix = walkInverse.x, iy = walkInverse.y;
    auto clip = [&](float p, float inv, float lo, float hi) {
        if (inv == 0.0f) return p >= lo && p <= hi;
        float a = (lo - p) * inv, b = (hi - p) * inv;
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        return t0 <= t1;
    };
    // A ray from inside starts in its own cell; its end needs no clipping, since the walk stops
    // where it leaves the grid.
    bool inside = p1.x >= lo_.x && p1.x <= hi_.x && p1.y >= lo_.y && p1.y <= hi_.y;
    if (!inside && (!clip(p1.x, ix, lo_.x, hi_.x) || !clip(p1.y, iy, lo_.y, hi_.y))) return false;

    if (++query_ == 0) {  // the stamps wrapped: start them afresh
        std::fill(tested_.begin(), tested_.end(), 0);
        query_ = 1;
    }
    bool found = false;
    uint32_t best = 0;
    // The reject test: a shape whose padded box lies wholly on one side of the ray's line, or
    // outside the box of the segment, cannot be hit (the padding covers the test's rounding).
    const b2Vec2 perp(-d.y, d.x), absPerp(std::fabs(d.y), std::fabs(d.x));
    const b2Vec2 segLo = b2Min(p1, p2), segHi = b2Max(p1, p2);

    // Cell walk (Amanatides and Woo) from the entry point.
    b2Vec2 start = p1 + t0 * d;
    int cx = std::clamp(static_cast<int>((start.x - lo_.x) * inv_), 0, nx_ - 1);
    int cy = std::clamp(static_cast<int>((start.y - lo_.y) * inv_), 0, ny_ - 1);
    int sx = ix > 0 ? 1 : (ix < 0 ? -1 : 0);
    int sy = iy > 0 ? 1 : (iy < 0 ? -1 : 0);
    auto nextT = [&](int c, int s, float lo, float p, float inv) {
        if (s == 0) return INFINITY;
        float edge = lo + static_cast<float>(c + (s > 0 ? 1 : 0)) * cell_;
        return (edge - p) * inv;
    };
    float tx = nextT(cx, sx, lo_.x, p1.x, ix), ty = nextT(cy, sy, lo_.y, p1.y, iy);
    float dtx = sx ? cell_ * std::fabs(ix) : INFINITY, dty = sy ? cell_ * std::fabs(iy) : INFINITY;
    float bestFraction = INFINITY;  // out.fraction once found
    for (;;) {
        size_t cell = static_cast<size_t>(cy) * nx_ + cx;
        for (uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
            uint32_t i = cellItems_[k];
            if (tested_[i] == query_) continue;
            tested_[i] = query_;
            const Shape& s = shapes_[i];
            if (s.lo.x > segHi.x || s.lo.y > segHi.y || s.hi.x < segLo.x || s.hi.y < segLo.y) continue;
            b2Vec2 c = 0.5f * (s.lo + s.hi), h = 0.5f * (s.hi - s.lo);
            if (std::fabs(b2Dot(perp, p1 - c)) > b2Dot(absPerp, h)) continue;
            float fraction;
            b2Vec2 normal;
            if (!RayShape(s, p1, p2, fraction, normal)) continue;
            if (!found || fraction < bestFraction || (fraction == bestFraction && i < best)) {
                out.fixture = s.fixture;
                out.fraction = bestFraction = fraction;
                out.normal = normal;
                best = i;
                found = true;
            }
        }
        float exitT = std::min(tx, ty);
        // Every hit nearer than the cell's far side has been seen; so has the whole segment.
        if (std::min(bestFraction, t1) <= exitT) break;
        // The step without branches: which side the ray leaves by changes from cell to cell
        // in no pattern a branch predictor could learn.
        bool alongX = tx < ty;
        cx += alongX ? sx : 0;
        cy += alongX ? 0 : sy;
        tx += alongX ? dtx : 0.0f;
        ty += alongX ? 0.0f : dty;
        if (static_cast<unsigned>(cx) >= static_cast<unsigned>(nx_) ||
            static_cast<unsigned>(cy) >= static_cast<unsigned>(ny_))
            break;
    }
    return found;
}

}  // namespace nb
