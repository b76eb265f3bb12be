// Drives one value of type T (float, Vector2, Vector3, Color, Quaternion) between a
// start read from a getter and an end value, through a setter.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Math.h"
#include "engine/tween/TweenDriver.h"

namespace nb {

namespace tweenmath {
inline float Blend(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vector2 Blend(Vector2 a, Vector2 b, float t) {
    return a + (b - a) * t;
}
inline Vector3 Blend(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * t;
}
inline Color Blend(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline Quaternion Blend(Quaternion a, Quaternion b, float t) {
    return Quaternion::LerpUnclamped(a, b, t);
}

// start + n * (end - start): the start of cycle n of an incremental loop.
inline float Step(float s, float e, float n) {
    return s + (e - s) * n;
}
inline Vector2 Step(Vector2 s, Vector2 e, float n) {
    return s + (e - s) * n;
}
inline Vector3 Step(Vector3 s, Vector3 e, float n) {
    return s + (e - s) * n;
}
inline Color Step(Color s, Color e, float n) {
    return Blend(s, e, n);
}

inline float Add(float a, float b) {
    return a + b;
}
inline Vector2 Add(Vector2 a, Vector2 b) {
    return a + b;
}
inline Vector3 Add(Vector3 a, Vector3 b) {
    return a + b;
}
inline Color Add(Color a, Color b) {
    return a + b;
}
// A relative rotation turns the start by `b` about the object's own axes.
inline Quaternion Add(Quaternion a, Quaternion b) {
    return (a * b).normalized();
}

inline float Snap(float v) {
    return static_cast<float>(Mathf::RoundToInt(v));
}
inline Vector2 Snap(Vector2 v) {
    return {Snap(v.x), Snap(v.y)};
}
inline Vector3 Snap(Vector3 v) {
    return {Snap(v.x), Snap(v.y), Snap(v.z)};
}
inline Color Snap(Color c) {
    return c;
}
inline Quaternion Snap(Quaternion q) {
    return q;
}
}  // namespace tweenmath

template <class T>
class ValueDriver : public TweenDriver {
public:
    ValueDriver(std::function<T()> getter, std::function<void(T)> setter, T end, bool snapping)
        : getter_(std::move(getter)), setter_(std::move(setter)), end_(end), snapping_(snapping) {}

    void Capture() override { start_ = getter_(); }
    void MakeRelative() override { end_ = tweenmath::Add(start_, end_); }
    void SwapForFrom() override { std::swap(start_, end_); }
    void Apply(float p, int64_t cycle) override {
        T v = tweenmath::Blend(CycleStart(cycle), CycleEnd(cycle), p);
        setter_(snapping_ ? tweenmath::Snap(v) : v);
    }
    void ApplyEdge(bool atEnd, int64_t cycle) override {
        setter_(atEnd ? CycleEnd(cycle) : CycleStart(cycle));
    }

private:
    // Cycle 0 uses the stored values themselves, so a plain tween ends bit-exactly on its end value.
    // Rotations do not accumulate: an incremental rotation loop replays its first cycle.
    T CycleStart(int64_t c) const {
        if constexpr (std::is_same_v<T, Quaternion>)
            return start_;
        else
            return c == 0 ? start_ : tweenmath::Step(start_, end_, float(c));
    }
    T CycleEnd(int64_t c) const {
        if constexpr (std::is_same_v<T, Quaternion>)
            return end_;
        else
            return c == 0 ? end_ : tweenmath::Step(start_, end_, float(c + 1));
    }

    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T start_{};
    T end_;
    bool snapping_;
};

}  // namespace nb
