// A sprite (or a plain colour when it has none) drawn over its element's rectangle.
//   Simple  stretched over the rectangle (preserveAspect letterboxes it inside)
//   Sliced  9-slice: the sprite's border keeps its size (times borderScale), edges and centre stretch
//   Filled  only the fillAmount part is drawn: horizontal, vertical, or radial (timers)
#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace nb {

class Image : public Graphic {
    NB_COMPONENT(Image)
public:
    enum class Type { Simple = 0, Sliced = 1, Filled = 2 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
    // For Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial360: where the fill starts: 0 bottom, 1 right, 2 top, 3 left.
    AssetRef<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    bool preserveAspect = false;
    float borderScale = 1.0f;

    void Fields(FieldVisitor& v) override;
    void Draw(const UIDrawContext& ctx) override;

    void SetSprite(std::shared_ptr<Sprite> s) { sprite = AssetRef<Sprite>(std::move(s)); }
    // The rectangle actually drawn (after preserveAspect), in element space.
    Rect drawRect(const Rect& rect) const;
    // The outline of a radial fill in element space, as a fan around the rectangle's centre.
    static std::vector<Vector2> RadialFan(const Rect& rect, float amount, int origin, bool clockwise);
};

}  // namespace nb
