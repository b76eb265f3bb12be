// Base of everything a camera draws in the world (sprites, labels, lines, meshes,
// particles). The renderer visits enabled ones on active objects whose layer is in the
// camera's culling mask, and draws them ordered by sortingOrder (a SortingGroup above
// them takes precedence), then by world height (y), then by creation order.
#pragma once

#include "engine/render/DrawList.h"
#include "engine/scene/Component.h"

namespace nb {

class Camera;
class Transform;

// An object's world position, rotation and (lossy) scale, read once per draw.
struct WorldPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
    static WorldPose Of(const Transform* t);
    Vector3 Apply(Vector3 local) const { return position + rotation * Vector3::Scale(scale, local); }
};

struct RenderContext {
    const Camera* camera = nullptr;
    float pixelsPerUnit = 100.0f;  // target pixels per world unit for this camera
    int groupOrder = 0;            // filled per renderer by the renderer
    bool grouped = false;
};

class RenderComponent : public Behaviour {
public:
    RenderComponent();
    ~RenderComponent() override;

    int sortingOrder = 0;
    // Appends this renderer's geometry. Called once per camera that sees it.
    virtual void Collect(DrawList& list, const RenderContext& ctx) = 0;

protected:
    // The item key for this renderer, with the sorting group applied.
    DrawItem& BeginItem(DrawList& list, const RenderContext& ctx, Texture* texture,
                        bool additive = false) const;
};

}  // namespace nb
