// Draws a sprite as a quad in its object's local x-y plane, sized by the sprite's pixels
// per unit and the object's scale, pivot at the object's origin. An object with local
// Euler angles (90, 0, 0) therefore lies flat on the floor with the art's +x to the right.
#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/Sprite.h"

namespace nb {

class SpriteRenderer : public RenderComponent {
    NB_COMPONENT(SpriteRenderer)
public:
    AssetRef<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;

    void SetSprite(std::shared_ptr<Sprite> s) { sprite = AssetRef<Sprite>(std::move(s)); }
    // Local size in world units before the transform's scale.
    Vector2 size() const;

    void Collect(DrawList& list, const RenderContext& ctx) override;
    void Fields(FieldVisitor& v) override;
};

}  // namespace nb
