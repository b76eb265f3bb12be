// Internal to engine/physics: small Box2D helpers shared by the world's bodies, triggers and
// queries. Only engine/physics sources include it (Box2D is private to that module).
#pragma once

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <cstdint>
#include <utility>

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

namespace nb::physics_detail {

inline Collider* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider*>(f->GetUserData().pointer);
}

inline bool InMask(const Collider* c, uint32_t mask) {
    int l = c->gameObject()->layer;
    return l >= 0 && l < 32 && ((mask >> l) & 1u);
}

inline float ShapeRadius(const b2Shape* s) {
    return s->GetType() == b2Shape::e_circle ? s->m_radius : 0.0f;
}

// Exact distance test between two convex shapes: Box2D's own overlap test counts the polygon skin.
inline bool ShapesOverlapByDistance(const b2Shape* a, const b2Transform& ta, const b2Shape* b,
                                    const b2Transform& tb) {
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

// Whether a point (world) lies inside a polygon by more than `margin` from every edge.
inline bool DeepInside(const b2PolygonShape& poly, const b2Transform& xf, b2Vec2 p, float margin) {
    b2Vec2 local = b2MulT(xf, p);
    for (int32 i = 0; i < poly.m_count; ++i)
        if (b2Dot(poly.m_normals[i], local - poly.m_vertices[i]) > -margin) return false;
    return true;
}

// ShapesOverlapByDistance's answer, with the common cases taken without the general distance
// routine: two circles (its result for two points is the distance of the transformed centres,
// computed here with the same operations in the same order) and a circle whose centre lies well
// inside a polygon (distance zero, give or take rounding far below any radius).
inline bool ShapesOverlap(const b2Shape* a, const b2Transform& ta, const b2Shape* b, const b2Transform& tb) {
    const b2Shape::Type ka = a->GetType(), kb = b->GetType();
    if (ka == b2Shape::e_circle && kb == b2Shape::e_circle) {
        b2Vec2 pa = b2Mul(ta, static_cast<const b2CircleShape*>(a)->m_p);
        b2Vec2 pb = b2Mul(tb, static_cast<const b2CircleShape*>(b)->m_p);
        return b2Distance(pa, pb) - a->m_radius - b->m_radius <= 1e-5f;
    }
    constexpr float kDeep = 1e-3f;  // world units; the radius must exceed it too
    if (ka == b2Shape::e_circle && kb == b2Shape::e_polygon && a->m_radius > kDeep &&
        DeepInside(*static_cast<const b2PolygonShape*>(b), tb,
                   b2Mul(ta, static_cast<const b2CircleShape*>(a)->m_p), kDeep))
        return true;
    if (kb == b2Shape::e_circle && ka == b2Shape::e_polygon && b->m_radius > kDeep &&
        DeepInside(*static_cast<const b2PolygonShape*>(a), ta,
                   b2Mul(tb, static_cast<const b2CircleShape*>(b)->m_p), kDeep))
        return true;
    return ShapesOverlapByDistance(a, ta, b, tb);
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

}  // namespace nb::physics_detail
