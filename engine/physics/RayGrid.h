// Internal to engine/physics: a uniform grid over the fixtures of a few layers (the walls,
// typically), for nearest-hit rays that would otherwise walk the one Box2D tree holding every
// collider of the level. A ray visits the cells it crosses in order and stops at the first
// cell that ends beyond its nearest hit, so a short vision ray tests a handful of fixtures.
//
// Hits are computed by the fixtures' own Box2D ray tests with the same segment, so a grid
// hit has the same fraction, point and normal as the tree's. Among fixtures hit at exactly
// the same fraction the one of the lowest collider id wins.
//
// The grid holds fixture pointers: its owner rebuilds it whenever a fixture of its layers is
// added, removed, moved or reshaped (see PhysicsWorld::ShapesVersion).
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
    bool empty() const { return fixtures_.empty(); }
    size_t size() const { return fixtures_.size(); }
    // Nearest hit of the segment p1 -> p2; false when it hits nothing.
    bool Cast(b2Vec2 p1, b2Vec2 p2, Hit& out) const;

private:
    struct Item {
        b2Fixture* fixture;
        int child;
    };
    std::vector<b2Fixture*> fixtures_;
    std::vector<Item> items_;
    std::vector<uint32_t> cellStart_;  // cells_ + 1 offsets into cellItems_
    std::vector<uint32_t> cellItems_;
    b2Vec2 lo_{0, 0};
    float cell_ = 1, inv_ = 1;
    int nx_ = 0, ny_ = 0;
    mutable std::vector<uint32_t> tested_;  // per item: the query that last tested it
    mutable uint32_t query_ = 0;
};

}  // namespace nb
