#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/physics/PhysicsBox2D.h"

using nb::physics_detail::ShapesOverlap;
using nb::physics_detail::ShapesOverlapByDistance;

namespace {

b2Transform RandomPose(std::mt19937& rng) {
    std::uniform_real_distribution<float> pos(-60, 60), ang(-4, 4);
    b2Transform xf;
    xf.Set(b2Vec2(pos(rng), pos(rng)), ang(rng));
    return xf;
}

// Both argument orders of both tests, counted by answer.
struct Tally {
    int same = 0, differ = 0, touching = 0, apart = 0;
    void Check(const b2Shape& a, const b2Transform& ta, const b2Shape& b, const b2Transform& tb) {
        for (int order = 0; order < 2; ++order) {
            bool fast = order ? ShapesOverlap(&b, tb, &a, ta) : ShapesOverlap(&a, ta, &b, tb);
            bool full =
                order ? ShapesOverlapByDistance(&b, tb, &a, ta) : ShapesOverlapByDistance(&a, ta, &b, tb);
            ++(fast == full ? same : differ);
            ++(full ? touching : apart);
        }
    }
};

}  // namespace

// Two circles, centres spaced within rounding of the touching distance (and far either side),
// under arbitrary turned and offset bodies: the shortcut agrees with the distance routine on
// every pair, the ones its last bit decides included.
TEST(ShapeOverlapTest, TwoCirclesAnswerAsTheDistanceRoutineDoes) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> radius(0.05f, 3), ang(-4, 4), near(0.8e-5f, 1.2e-5f), far(-2, 2);
    Tally t;
    for (int i = 0; i < 100000; ++i) {
        b2CircleShape a, b;
        a.m_radius = radius(rng);
        b.m_radius = radius(rng);
        a.m_p.Set(far(rng), far(rng));
        b.m_p.Set(far(rng), far(rng));
        b2Transform ta = RandomPose(rng), tb = RandomPose(rng);
        // Place b's centre at the touching distance from a's, plus a gap.
        float gap = i % 4 == 0 ? far(rng) : near(rng);
        float dir = ang(rng), dist = a.m_radius + b.m_radius + gap;
        b2Vec2 ca = b2Mul(ta, a.m_p);
        b2Vec2 want(ca.x + dist * std::cos(dir), ca.y + dist * std::sin(dir));
        tb.p = want - b2Mul(tb.q, b.m_p);
        t.Check(a, ta, b, tb);
    }
    EXPECT_EQ(t.differ, 0);
    EXPECT_GT(t.touching, 10000);
    EXPECT_GT(t.apart, 10000);
}

// A circle against boxes and irregular hulls, its centre deep inside, just inside, on an edge
// and outside: the same answer as the distance routine in both argument orders.
TEST(ShapeOverlapTest, ACircleAndAPolygonAnswerAsTheDistanceRoutineDoes) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0, 1), half(0.05f, 20), radius(0.0005f, 2);
    Tally t;
    for (int i = 0; i < 20000; ++i) {
        b2PolygonShape poly;
        if (i % 2) {
            poly.SetAsBox(half(rng), half(rng), b2Vec2(unit(rng) * 4 - 2, unit(rng) * 4 - 2), unit(rng) * 6);
        } else {
            b2Vec2 v[8];
            for (int k = 0; k < 8; ++k) {
                float a = 6.2831853f * (k + unit(rng) * 0.8f) / 8, r = half(rng) * 0.5f + 0.5f;
                v[k].Set(r * std::cos(a), r * std::sin(a));
            }
            poly.Set(v, 8);
        }
        b2Transform tp = RandomPose(rng), tc = RandomPose(rng);
        // A centre on the line from the centroid through a vertex: inside for s < 1, outside
        // beyond it; most are within a hair of the vertex on either side.
        b2Vec2 vtx = poly.m_vertices[rng() % poly.m_count], c = poly.m_centroid;
        float hair = unit(rng) * unit(rng) * 0.01f;
        float s = i % 3 == 0 ? unit(rng) * 2 : (i % 3 == 1 ? 1 - hair : 1 + hair);
        b2CircleShape circle;
        circle.m_radius = radius(rng);
        circle.m_p.Set(0.3f, -0.2f);
        tc.p = b2Mul(tp, c + s * (vtx - c)) - b2Mul(tc.q, circle.m_p);
        t.Check(circle, tc, poly, tp);
    }
    EXPECT_EQ(t.differ, 0);
    EXPECT_GT(t.touching, 5000);
    EXPECT_GT(t.apart, 1000);
}
