// Renderer-internal: the geometry one pass collects before it is sorted, batched and
// drawn. Vertices are in world space (or screen pixels for the screen list) with
// premultiplied colours; each item is a run of triangles with one texture.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace nb {

struct DrawVertex {
    float x, y, z;
    float u, v;
    uint32_t rgba;  // premultiplied, little-endian R G B A bytes
};

struct DrawItem {
    int groupOrder = 0;  // the sorting group's order, or the renderer's own
    int order = 0;       // the renderer's own order inside its group
    float height = 0;    // world y: lower things draw first
    uint64_t sequence = 0;
    Texture* texture = nullptr;
    bool additive = false;
    bool clipped = false;
    Rect clip;  // scissor in target pixels when clipped
    uint32_t firstIndex = 0, indexCount = 0;
};

uint32_t PackColor(Color straight);  // premultiplies

class DrawList {
public:
    std::vector<DrawVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawItem> items;
    std::vector<std::shared_ptr<Texture>> keepAlive;  // textures queued by callers that may drop them
    int quads = 0;

    void Clear();
    // Starts an item; the geometry added until the next Begin belongs to it.
    DrawItem& Begin(Texture* texture, int groupOrder, int order, float height, bool additive = false);
    uint32_t AddVertex(Vector3 p, Vector2 uv, uint32_t rgba);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    // Corners bottom-left, top-left, top-right, bottom-right; uv rect with v down (y = top row).
    void AddQuad(const Vector3 corners[4], const Rect& uv, uint32_t rgba);
    void End();
    bool empty() const { return items.empty(); }

private:
    DrawItem* open_ = nullptr;
    uint64_t nextSequence_ = 0;
};

}  // namespace nb
