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
inline bool ShapesOverlap(const b2Shape* a, const b2Transform& ta, const b2Shape* b, const b2Transform& tb) {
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
