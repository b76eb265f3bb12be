// Small vector, quaternion and colour types for the game's world.
// World axes: x right, y up, z forward (the floor is the x-z plane).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace nb {

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// Expects lo <= hi. A NaN fails both comparisons and comes back unchanged.
inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
// Stops at the ends: Lerp(10, 20, 1.5) is 20, where LerpUnclamped gives 25.
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Also works with a above b: InverseLerp(10, 0, 2.5) is -7.5 / -10 = 0.75. Equal ends would divide
// by zero, so they give 0.
inline float InverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
// Lands exactly on the target once it is within maxDelta, so repeated steps don't overshoot: from
// 0 to 10 by 3 gives 3, from 9 it gives 10. A negative maxDelta steps away.
inline float MoveTowards(float cur, float target, float maxDelta) {
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}
// Shortest signed difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    // fmod keeps the sign and stays inside (-360, 360), so a single correction is enough. From 350
    // to 10 the remainder is -340, which becomes 20; exactly -180 becomes 180.
    float d = std::fmod(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}
// Turns the short way and doesn't wrap the result: from 358 towards 20 by 5 gives 363. Within
// reach it returns the target as it was passed, not the equivalent angle next to cur.
inline float MoveTowardsAngle(float cur, float target, float maxDelta) {
    float d = DeltaAngle(cur, target);
    if (-maxDelta < d && d < maxDelta) return target;
    return MoveTowards(cur, cur + d, maxDelta);
}
// Halves go to the even neighbour (banker's rounding), as the game's counters expect.
inline int RoundToInt(float v) {
    // nearbyint follows the current floating-point rounding mode, so halves go to even only while
    // the default mode is in force: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(v));
}
// floor, unlike fmod, wraps negative input upwards: Repeat(-1, 5) is -1 + 5 = 4. The length must
// not be zero.
inline float Repeat(float t, float length) {
    return t - std::floor(t / length) * length;
}
// Folds a sawtooth of twice the length into a triangle wave: with length 3, t = 4 gives 3 - |4 -
// 3| = 2, on the way back down.
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
// The tolerance grows with the larger operand but never drops below 8e-6, so that comparisons with
// zero still work. Near 1000 it is about 0.001.
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.0f);
}
}  // namespace Mathf

// A plain value pair. Division doesn't check for a zero divisor, and equality compares components
// exactly, with no tolerance.
struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    Vector2 operator-() const { return {-x, -y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    bool operator==(const Vector2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when lengths are only compared; the limit must then be squared too.
    float sqrMagnitude() const { return x * x + y * y; }
    // Vectors of length 1e-5 or less give zero instead of a direction made of rounding noise, so
    // callers must be ready for a result that isn't unit length.
    Vector2 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
    }
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        t = Mathf::Clamp01(t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
};
inline Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

// Follows the same rules as Vector2: exact equality, unchecked division, and normalized()
// returning zero for very short input.
struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    bool operator==(const Vector3&) const = default;
    // Index 0 is x, 1 is y and every other value selects z; there is no range check.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
    }
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters: Cross(up, forward) is right, and swapping the arguments flips the sign.
    // Parallel inputs give zero. LookRotation relies on this order for its axes.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDelta) {
        Vector3 d = target - cur;
        float m = d.magnitude();
        // The zero test matters when maxDelta is negative: the first test then fails for equal
        // points, and the division below would be 0 / 0.
        if (m <= maxDelta || m == 0.0f) return target;
        // From the origin to (3, 4, 0) with maxDelta 2.5 the distance is 5, so the step ends at
        // (1.5, 2, 0).
        return cur + d / m * maxDelta;
    }
    // Unsigned angle in degrees between two directions.
    static float Angle(Vector3 from, Vector3 to) {
        // Dividing by both lengths means the inputs needn't be normalised. If either is
        // practically zero there is no angle to measure and the result is 0.
        float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (denom < 1e-15f) return 0.0f;
        // Rounding can take the cosine slightly outside [-1, 1], where acos returns NaN.
        float d = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
        return std::acos(d) * Mathf::Rad2Deg;
    }
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
};
inline Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

// A rotation as vector part (x, y, z) and scalar part w, identity by default. Rotating a vector
// assumes unit length, which the four-value constructor doesn't enforce.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    // a * b applies b first, then a, so the order can't be swapped. The product isn't
    // renormalised; long chains drift from unit length unless the caller normalises.
    Quaternion operator*(const Quaternion& b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
                w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    Vector3 operator*(const Vector3& v) const {
        // v' = q v q^-1, expanded.
        Vector3 u{x, y, z};
        // Two cross products replace two full quaternion products. A 90 degree turn about y has u
        // = (0, 0.707, 0) and w = 0.707; for v = +z, t is (1.414, 0, 0), t * w adds +x and the
        // last term cancels +z, leaving +x.
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }
    // Compares components, so q and -q count as different although they rotate alike; Angle treats
    // them as equal.
    bool operator==(const Quaternion&) const = default;
    static float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    Quaternion normalized() const {
        float m = std::sqrt(x * x + y * y + z * z + w * w);
        // A zero quaternion has no rotation to recover, so it falls back to identity instead of
        // dividing by zero.
        if (m < 1e-12f) return identity();
        return {x / m, y / m, z / m, w / m};
    }
    // For a unit quaternion, negating the vector part is the inverse. Normalising means any scale
    // in the input is dropped, not inverted.
    Quaternion inverse() const { return Quaternion{-x, -y, -z, w}.normalized(); }

    // The quaternion holds half the angle: 90 degrees about y gives (0, 0.707, 0, 0.707). The axis
    // may have any length above 1e-5; a shorter one normalises to zero and leaves only w.
    static Quaternion AngleAxis(float degrees, Vector3 axis) {
        Vector3 n = axis.normalized();
        float h = degrees * Mathf::Deg2Rad * 0.5f;
        float s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }
    // Euler angles in degrees applied about z, then x, then y: q = qy * qx * qz.
    static Quaternion Euler(float ex, float ey, float ez) {
        // The rightmost factor acts first. eulerAngles reads its angles from the matrix of exactly
        // this product, so changing the order here means changing it there.
        return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) *
               AngleAxis(ez, Vector3::forward());
    }
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    // Euler angles (degrees, each in [0, 360)) that rebuild this rotation with Euler().
    Vector3 eulerAngles() const;

    // Rotation whose forward (+z) is the given direction, with up as close to `up` as possible.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    // Normalised linear interpolation: negate b when the two lie on opposite hemispheres.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Values of t outside [0, 1] extrapolate. The final normalising restores unit length, since a
    // straight blend cuts inside the unit sphere.
    static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t) {
        if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
        return Quaternion{a.x * (1 - t) + b.x * t, a.y * (1 - t) + b.y * t, a.z * (1 - t) + b.z * t,
                          a.w * (1 - t) + b.w * t}
            .normalized();
    }
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static float Angle(Quaternion a, Quaternion b) {
        // The absolute value makes q and -q zero degrees apart, and the min keeps acos in its
        // domain. Rotations closer than about 0.16 degrees report 0.
        float d = std::min(std::fabs(Dot(a, b)), 1.0f);
        return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Mathf::Rad2Deg;
    }
    // Converts the allowed step into a Slerp fraction: 90 degrees apart with a limit of 30 gives t
    // = 1/3. An angle of 0 returns the target, which avoids dividing by zero. A negative limit
    // stays at `from`, because Slerp clamps t.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
        float a = Angle(from, to);
        if (a == 0.0f) return to;
        return Slerp(from, to, std::min(1.0f, maxDegrees / a));
    }
};

// Float channels, opaque white by default. The operators act on alpha too and don't clamp, so sums
// may exceed 1 until ToRGBA8 limits them.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    static Color Lerp(Color x, Color y, float t) {
        t = Mathf::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    // #RRGGBB or #RRGGBBAA; returns white for anything malformed.
    static Color FromHex(const char* hex);
    uint32_t ToRGBA8() const;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// Stored as the minimum corner plus a size, so xMax and yMax are derived and follow any change of
// x or width.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // The low edges are inside and the high edges outside, so a point on the border of two
    // touching rectangles belongs to just one. A zero or negative size contains nothing.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const Rect&) const = default;
};

// A ray in world space; direction is normalised on construction.
struct Ray {
    Vector3 origin;
    // Only the two-argument constructor normalises; code that assigns this field directly must
    // supply a unit vector, or GetPoint's distance is no longer in world units.
    Vector3 direction{0, 0, 1};
    Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace nb
