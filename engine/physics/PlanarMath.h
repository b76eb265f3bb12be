// Internal helpers for mapping the 3D world onto the floor plane.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "engine/core/Math.h"

namespace nb::planar {

// Heading about +y in degrees (0 = facing +z, 90 = facing +x) of a rotation. Uses the forward
// axis, or the right axis when forward points almost straight up or down (a tilted sprite).
inline float YawDegrees(const Quaternion& q) {
    Vector3 f = q * Vector3::forward();
    Vector3 r = q * Vector3::right();
    if (f.x * f.x + f.z * f.z >= r.x * r.x + r.z * r.z) return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
    return std::atan2(-r.z, r.x) * Mathf::Rad2Deg;
}

inline Vector2 XZ(Vector3 v) {
    return {v.x, v.z};
}

// Hash of floats quantised to 1e-4, so float noise from composing transforms doesn't count as a change.
inline uint64_t HashFloats(const float* fs, size_t n, uint64_t h = 1469598103934665603ull) {
    for (size_t i = 0; i < n; ++i) {
        float f = fs[i];
        int64_t q = std::isfinite(f) ? static_cast<int64_t>(std::llround(static_cast<double>(f) * 1e4)) : 0;
        h ^= static_cast<uint64_t>(q) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 1099511628211ull;
    }
    return h;
}
inline uint64_t HashFloats(std::initializer_list<float> fs, uint64_t h = 1469598103934665603ull) {
    return HashFloats(fs.begin(), fs.size(), h);
}

}  // namespace nb::planar
