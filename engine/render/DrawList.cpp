/*
 * Collects triangles into shared vertex and index arrays and records which index range belongs to
 * which item. Begin closes the previous item, and End fills in the last one's index count, so End
 * must run before the items are read.
 */
#include "engine/render/DrawList.h"

namespace nb {

uint32_t PackColor(Color c) {
    auto b = [](float v) { return static_cast<uint32_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
    float a = Mathf::Clamp01(c.a);
    // Colour is multiplied by alpha before rounding: red (1, 0, 0) at alpha 0.5 packs to
    // 0x80000080.
    return b(c.r * a) | (b(c.g * a) << 8) | (b(c.b * a) << 16) | (b(a) << 24);
}

void DrawList::Clear() {
    vertices.clear();
    indices.clear();
    items.clear();
    keepAlive.clear();
    open_ = nullptr;
    quads = 0;
    nextSequence_ = 0;
}

DrawItem& DrawList::Begin(Texture* texture, int groupOrder, int order, float height, bool additive) {
    End();
    DrawItem it;
    it.texture = texture;
    it.groupOrder = groupOrder;
    it.order = order;
    it.height = height;
    it.additive = additive;
    it.sequence = nextSequence_++;
    it.firstIndex = static_cast<uint32_t>(indices.size());
    items.push_back(it);
    // This points into the items vector, so it and the returned reference hold only until items
    // next grows.
    open_ = &items.back();
    return *open_;
}

uint32_t DrawList::AddVertex(Vector3 p, Vector2 uv, uint32_t rgba) {
    vertices.push_back({p.x, p.y, p.z, uv.x, uv.y, rgba});
    return static_cast<uint32_t>(vertices.size() - 1);
}

void DrawList::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

void DrawList::AddQuad(const Vector3 corners[4], const Rect& uv, uint32_t rgba) {
    // v runs downwards, so the bottom corners take uv.y + uv.height.
    uint32_t i0 = AddVertex(corners[0], {uv.x, uv.y + uv.height}, rgba);
    AddVertex(corners[1], {uv.x, uv.y}, rgba);
    AddVertex(corners[2], {uv.x + uv.width, uv.y}, rgba);
    AddVertex(corners[3], {uv.x + uv.width, uv.y + uv.height}, rgba);
    AddTriangle(i0, i0 + 1, i0 + 2);
    AddTriangle(i0, i0 + 2, i0 + 3);
    ++quads;
}

void DrawList::End() {
    if (!open_) return;
    open_->indexCount = static_cast<uint32_t>(indices.size()) - open_->firstIndex;
    // The open item is the last one, so an empty one can simply be popped.
    if (open_->indexCount == 0) items.pop_back();
    open_ = nullptr;
}

}  // namespace nb
