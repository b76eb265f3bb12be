// Internal to engine/physics: a uniform grid over the fixtures of a few layers (the walls,
// typically), for nearest-hit rays that would otherwise walk the one Box2D tree holding every
// collider of the level. A ray visits the cells it crosses in order and stops at the first
// cell that ends beyond its nearest hit, so a short vision ray tests a handful of shapes.
//
// The grid keeps each shape in a compact copy (polygon corners and edge normals, or a circle's
// centre and radius, in the body's frame) and tests segments against it with the very float
// operations of Box2D's own polygon and circle ray tests, in the same order, on the body's
// current transform: a grid hit has bit for bit the fraction and normal the tree gives. Shapes
// of any other kind go through their fixture's own test. Among shapes hit at exactly the same
// fraction the one listed first (the lowest collider id) wins.
//
// The grid holds fixture and body pointers: its owner rebuilds it whenever a fixture of its
// layers is added, removed, moved or reshaped (see PhysicsWorld::ShapesVersion).
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

namespace nb {

class RayGrid {
public:
    struct Hit {
        b2Fixture* fixture = nullptr;
        float fraction = 0;  // along p1 -> p2
        b2Vec2 normal{0, 0};
    };

    // `fixtures` in a fixed order (ties go to the earlier one).
    void Build(std::vector<b2Fixture*> fixtures);
    bool empty() const { return shapes_.empty(); }
    size_t size() const { return fixtures_.size(); }
    // Nearest hit of the segment p1 -> p2; false when it hits nothing.
    bool Cast(b2Vec2 p1, b2Vec2 p2, Hit& out) const;
    // The same, with the cell walk steered by `walkInverse`: 1 / (p2 - p1) per axis, 0 on an axis
    // the segment does not move along, to within a few ulps (a caller that knows the direction
    // before p2 gets it sooner this way than by waiting for p2).
    bool Cast(b2Vec2 p1, b2Vec2 p2, b2Vec2 walkInverse, Hit& out) const;
    static b2Vec2 WalkInverse(b2Vec2 d);

    // One shape's own ray test, as Box2D's b2Fixture::RayCast with maxFraction 1 (tests compare
    // the two on every kind of shape).
    static bool TestShape(const b2Fixture* fixture, int child, b2Vec2 p1, b2Vec2 p2, float& fraction,
                          b2Vec2& normal);

private:
    enum class Kind : uint8_t { Polygon, Circle, Other };
    // 48 bytes: what a ray test reads, without touching the fixture or its shape.
    struct Shape {
        const b2Body* body;  // its transform is read at each test
        b2Fixture* fixture;  // reported; tested through Box2D for Kind::Other
        b2Vec2 lo, hi;       // padded world box, for a cheap reject
        uint32_t first;      // polygon: first entry in edges_; other: child index
        uint16_t count;      // polygon corners
        Kind kind;
        float radius;   // circle
        b2Vec2 centre;  // circle, in the body's frame
    };
    struct Edge {
        b2Vec2 vertex, normal;  // in the body's frame
    };
    // The shape's copy in the grid; polygon corners and normals go to `edges`.
    static Shape CopyShape(b2Fixture* f, int child, std::vector<Edge>& edges);
    static bool RayPolygon(const Edge* edges, int count, const b2Transform& xf, b2Vec2 p1, b2Vec2 p2,
                           float& fraction, b2Vec2& normal);
    static bool RayCircle(b2Vec2 centre, float radius, const b2Transform& xf, b2Vec2 p1, b2Vec2 p2,
                          float& fraction, b2Vec2& normal);
    bool RayShape(const Shape& s, b2Vec2 p1, b2Vec2 p2, float& fraction, b2Vec2& normal) const;

    std::vector<b2Fixture*> fixtures_;
    std::vector<Shape> shapes_;
    std::vector<Edge> edges_;
    std::vector<uint32_t> cellStart_;  // cells_ + 1 offsets into cellItems_
    std::vector<uint32_t> cellItems_;
    b2Vec2 lo_{0, 0}, hi_{0, 0};  // the cells' corners
    float cell_ = 1, inv_ = 1;
    int nx_ = 0, ny_ = 0;
    mutable std::vector<uint32_t> tested_;  // per shape: the query that last tested it
    mutable uint32_t query_ = 0;
};

}  // namespace nb
