// A procedural triangle mesh in its object's local space (the vision cones rebuild one
// every frame). Colours and uvs are optional: when their count differs from the vertex
// count they are ignored (white, uv 0).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace nb {

struct Bounds {
    Vector3 center;
    Vector3 extents;
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
};

class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<int> triangles;  // three vertex indices per triangle
    std::vector<Color> colors;
    std::vector<Vector2> uv;
    std::vector<Vector3> normals;

    void Clear();
    void SetVertices(std::vector<Vector3> v) { vertices = std::move(v); }
    // Indices outside the vertex list make the whole list rejected (with a log line), so a bad
    // rebuild draws nothing instead of reading past the vertices.
    bool SetTriangles(std::vector<int> t);
    void RecalculateBounds();
    void RecalculateNormals();
    const Bounds& bounds() const { return bounds_; }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    // True when every index names a vertex and the count is a multiple of three.
    bool Valid() const;

private:
    Bounds bounds_;
};

}  // namespace nb
