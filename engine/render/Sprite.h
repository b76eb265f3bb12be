// A picture: a rectangle of a texture (usually a frame of an atlas) with a pivot,
// a 9-slice border and a pixels-per-unit scale for world drawing.
//
// Atlases live in content/art/<atlas>.png with content/art/<atlas>.json:
//   {"texture": "characters.png", "width": W, "height": H,
//    "frames": {"player_0": {"x", "y", "w", "h", "px", "py", "border": [l, b, r, t]}}}
// x, y are pixels from the image's top-left corner; px, py the pivot as fractions from the
// frame's bottom-left. Resources::Load<Sprite>("art/characters/player_0") loads a frame;
// a path that names a whole image ("art/tiles") gives a sprite covering it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace nb {

class Sprite {
public:
    std::string name;
    std::shared_ptr<Texture> texture;
    Rect rect;                       // pixels, origin at the texture's top-left
    Vector2 pivot{0.5f, 0.5f};       // fraction of the rect from its bottom-left
    float border[4] = {0, 0, 0, 0};  // 9-slice insets in pixels: left, bottom, right, top
    float pixelsPerUnit = 100.0f;

    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> tex, Rect rect = {},
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);
    static std::shared_ptr<void> LoadFromResources(const std::string& path);

    // Texture coordinates of the rect (u right, v down from the texture's top row).
    Rect uv() const;
    Vector2 sizeInUnits() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
    bool hasBorder() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
    // The frame copied into a texture of its own with repeat wrapping, for tiling along lines.
    const std::shared_ptr<Texture>& TiledTexture() const;

private:
    mutable std::shared_ptr<Texture> tiled_;
};

}  // namespace nb
