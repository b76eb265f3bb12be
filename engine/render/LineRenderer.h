// A strip through a list of points, lying on the floor (its width spans the floor plane,
// across the line's direction). Its width at a point is widthCurve(t) × widthMultiplier with
// t the fraction of the line's length up to that point; extra vertices are placed at the
// curve's key times so a sharp change (an arrow head) shows however few points there are.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/AnimationCurve.h"
#include "engine/render/Gradient.h"
#include "engine/render/Material.h"
#include "engine/render/RenderComponent.h"

namespace nb {

// Stretch: the texture spans the whole line once. Tile: it repeats once per world unit
// (times the material's texture scale), shifted by the material's "_MainTex" offset.
enum class LineTextureMode { Stretch = 0, Tile = 1 };

class LineRenderer : public RenderComponent {
    NB_COMPONENT(LineRenderer)
public:
    std::vector<Vector3> positions;
    AnimationCurve widthCurve = AnimationCurve::Constant(1.0f);
    float widthMultiplier = 1.0f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    Gradient colorGradient;  // when it has keys it replaces startColor/endColor
    AssetRef<Material> sharedMaterial;
    LineTextureMode textureMode = LineTextureMode::Stretch;
    bool useWorldSpace = true;
    bool loop = false;

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int n);
    void SetPosition(int index, Vector3 p);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> p) { positions = std::move(p); }
    // This renderer's own copy of its material (made on first call).
    Material* material();
    // Width at t in [0, 1] of the length.
    float WidthAt(float t) const { return widthCurve.Evaluate(t) * widthMultiplier; }
    // The strip as it will be drawn: two world points per sample (left, right).
    struct Sample {
        Vector3 left, right;
        float t;         // fraction of the length
        float distance;  // world units from the start
    };
    std::vector<Sample> BuildStrip() const;

    void Collect(DrawList& list, const RenderContext& ctx) override;
    void Fields(FieldVisitor& v) override;

private:
    std::vector<Vector3> WorldPoints() const;
    bool ownsMaterial_ = false;
};

}  // namespace nb
