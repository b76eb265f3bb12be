/*
 * Checks triangle indices and derives bounds and normals from the vertex list. SetTriangles judges
 * indices against the vertices present at that moment, so vertices go in first. The vectors are
 * public and can change later, which is why Valid repeats the test. Bounds and normals do not
 * follow edits; they must be recalculated.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace nb {

void Mesh::Clear() {
    vertices.clear();
    triangles.clear();
    colors.clear();
    uv.clear();
    normals.clear();
    bounds_ = {};
}

bool Mesh::SetTriangles(std::vector<int> t) {
    int n = static_cast<int>(vertices.size());
    bool ok = t.size() % 3 == 0 && std::all_of(t.begin(), t.end(), [n](int i) { return i >= 0 && i < n; });
    if (!ok) {
        Debug::LogError("Mesh '" + name + "': triangle list refers to vertices that do not exist (" +
                        std::to_string(n) + " vertices); triangles cleared");
        triangles.clear();
        return false;
    }
    triangles = std::move(t);
    return true;
}

bool Mesh::Valid() const {
    int n = static_cast<int>(vertices.size());
    return triangles.size() % 3 == 0 &&
           std::all_of(triangles.begin(), triangles.end(), [n](int i) { return i >= 0 && i < n; });
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from a real vertex keeps the origin out of the box: x values from 2 to 6 give
    // centre 4 and extent 2.
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& p : vertices)
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], p[i]);
            hi[i] = std::max(hi[i], p[i]);
        }
    bounds_.center = (lo + hi) * 0.5f;
    bounds_.extents = (hi - lo) * 0.5f;
}

void Mesh::RecalculateNormals() {
    // Sized before the check, so an invalid mesh still ends up with one zero normal per vertex.
    normals.assign(vertices.size(), Vector3{});
    if (!Valid()) return;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Vector3& a = vertices[triangles[i]];
        const Vector3& b = vertices[triangles[i + 1]];
        const Vector3& c = vertices[triangles[i + 2]];
        // Left unnormalised: its length is twice the triangle's area, so larger triangles weigh
        // more in a shared vertex's normal.
        Vector3 n = Vector3::Cross(b - a, c - a);
        for (int k = 0; k < 3; ++k) normals[triangles[i + k]] += n;
    }
    for (auto& n : normals) n = n.normalized();
}

}  // namespace nb
