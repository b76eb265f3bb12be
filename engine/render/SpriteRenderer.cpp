/*
 * Turns a sprite into one textured quad in the draw list. Collect skips sprites that would show
 * nothing, lays the rectangle out around the pivot in local units, then moves its corners through
 * the object's world pose.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/scene/GameObject.h"

namespace nb {

Vector2 SpriteRenderer::size() const {
    return sprite ? sprite->sizeInUnits() : Vector2{};
}

void SpriteRenderer::Collect(DrawList& list, const RenderContext& ctx) {
    Sprite* s = sprite.get();
    if (!s || !s->texture || color.a <= 0) return;
    Vector2 sz = s->sizeInUnits();
    if (sz.x <= 0 || sz.y <= 0) return;
    WorldPose pose = WorldPose::Of(transform());
    float x0 = -s->pivot.x * sz.x, x1 = x0 + sz.x;
    float y0 = -s->pivot.y * sz.y, y1 = y0 + sz.y;
    // Mirroring about the pivot: the texture's left edge moves to the right side.
    if (flipX) x0 = -x0, x1 = -x1;
    if (flipY) y0 = -y0, y1 = -y1;
    Vector3 corners[4] = {pose.Apply({x0, y0, 0}), pose.Apply({x0, y1, 0}), pose.Apply({x1, y1, 0}),
                          pose.Apply({x1, y0, 0})};
    BeginItem(list, ctx, s->texture.get());
    list.AddQuad(corners, s->uv(), PackColor(color));
    list.End();
}

void SpriteRenderer::Fields(FieldVisitor& v) {
    v("sprite", sprite);
    v("color", color);
    v("flipX", flipX);
    v("flipY", flipY);
    v("sortingOrder", sortingOrder);
}

}  // namespace nb
