/*
 * Does the longer rotation and colour conversions, going through a row-major 3x3 matrix where that
 * is simpler than quaternion algebra. eulerAngles turns a quaternion into a matrix and reads the
 * angles off it, while LookRotation builds a matrix from three axes and turns it back into a
 * quaternion. FromToRotation also serves LookRotation when the up direction gives no usable side
 * axis. No state is kept between calls.
 */
#include "engine/core/Math.h"

#include <cstdio>
#include <cstring>

namespace nb {

namespace {
// Rotation matrix of a unit quaternion, row-major.
void ToMatrix(const Quaternion& q, float m[3][3]) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    m[0][0] = 1 - 2 * (y * y + z * z);
    m[0][1] = 2 * (x * y - w * z);
    m[0][2] = 2 * (x * z + w * y);
    m[1][0] = 2 * (x * y + w * z);
    m[1][1] = 1 - 2 * (x * x + z * z);
    m[1][2] = 2 * (y * z - w * x);
    m[2][0] = 2 * (x * z - w * y);
    m[2][1] = 2 * (y * z + w * x);
    m[2][2] = 1 - 2 * (x * x + y * y);
}

Quaternion FromMatrix(const float m[3][3]) {
    Quaternion q;
    // For a rotation matrix, each branch solves first for a component of size 0.5 or more and
    // divides by four times it, so s stays well away from zero. A half turn about y has diagonal
    // (-1, 1, -1) and trace -1, so it takes the third branch with s = 4 and gives y = 1, w = 0.
    float trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q.w = 0.25f * s;
        q.x = (m[2][1] - m[1][2]) / s;
        q.y = (m[0][2] - m[2][0]) / s;
        q.z = (m[1][0] - m[0][1]) / s;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2;
        q.w = (m[2][1] - m[1][2]) / s;
        q.x = 0.25f * s;
        q.y = (m[0][1] + m[1][0]) / s;
        q.z = (m[0][2] + m[2][0]) / s;
    } else if (m[1][1] > m[2][2]) {
        float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2;
        q.w = (m[0][2] - m[2][0]) / s;
        q.x = (m[0][1] + m[1][0]) / s;
        q.y = 0.25f * s;
        q.z = (m[1][2] + m[2][1]) / s;
    } else {
        float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2;
        q.w = (m[1][0] - m[0][1]) / s;
        q.x = (m[0][2] + m[2][0]) / s;
        q.y = (m[1][2] + m[2][1]) / s;
        q.z = 0.25f * s;
    }
    return q.normalized();
}

float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative angle plus 360 can round to 360 itself; values this close to a full turn
    // become 0 so that the result stays below 360.
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    return r;
}
}  // namespace

Vector3 Quaternion::eulerAngles() const {
    float m[3][3];
    ToMatrix(normalized(), m);
    // Rounding can push the sine just past 1, where asin would give NaN.
    float sx = Mathf::Clamp(-m[1][2], -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    // Beyond about 89.2 degrees of pitch both arguments of each atan2 shrink towards zero and no
    // longer fix y and z separately.
    if (std::fabs(sx) < 0.9999f) {
        ey = std::atan2(m[0][2], m[2][2]);
        ez = std::atan2(m[1][0], m[1][1]);
    } else {
        // Gimbal lock: fold the whole roll into y.
        ey = std::atan2(-m[2][0], m[0][0]);
        ez = 0.0f;
    }
    return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg), Wrap360(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() < 1e-12f) return identity();
    Vector3 r = Vector3::Cross(up, f);
    // Forward parallel to up leaves no side axis, so the shortest turn from +z is used and `up`
    // has no say.
    if (r.sqrMagnitude() < 1e-10f) return FromToRotation(Vector3::forward(), f);
    r = r.normalized();
    Vector3 u = Vector3::Cross(f, r);
    // The columns are the images of the x, y and z axes.
    float m[3][3] = {{r.x, u.x, f.x}, {r.y, u.y, f.y}, {r.z, u.z, f.z}};
    return FromMatrix(m);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::Dot(a, b);
    if (d > 1.0f - 1e-6f) return identity();
    // Opposite directions have a zero cross product, so a perpendicular axis is made for the half
    // turn; up replaces right when the direction lies along x.
    if (d < -1.0f + 1e-6f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // For unit a and b this is the half-angle quaternion times a common factor, which normalising
    // removes. A zero input gives c = 0 and d = 0, hence identity.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    // q and -q are the same rotation; flipping b takes the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // sin(th) is close to zero here and would be a poor divisor, while the straight blend is
    // nearly identical.
    if (d > 0.9995f) return LerpUnclamped(a, b, t);
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Color Color::FromHex(const char* hex) {
    if (!hex) return white();
    if (*hex == '#') ++hex;
    size_t n = std::strlen(hex);
    if (n != 6 && n != 8) return white();
    // Alpha starts at 255, so six digits give an opaque colour: #FF8000 becomes (1, 0.502, 0, 1).
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < n / 2; ++i) {
        char buf[3] = {hex[i * 2], hex[i * 2 + 1], 0};
        char* end = nullptr;
        unsigned long x = std::strtoul(buf, &end, 16);
        if (!end || *end) return white();
        v[i] = static_cast<unsigned>(x);
    }
    return {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
}

uint32_t Color::ToRGBA8() const {
    auto c = [](float f) { return static_cast<uint32_t>(Mathf::Clamp01(f) * 255.0f + 0.5f); };
    // Red lands in the lowest byte and alpha in the highest, so opaque red is 0xFF0000FF.
    return c(r) | (c(g) << 8) | (c(b) << 16) | (c(a) << 24);
}

}  // namespace nb
