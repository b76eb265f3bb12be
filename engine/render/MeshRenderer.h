// Draws the MeshFilter's mesh on this object, transformed by the object's world pose,
// with its material's texture and tint (the vision cones' translucent light).
#pragma once

#include <memory>

#include "engine/render/Material.h"
#include "engine/render/RenderComponent.h"

namespace nb {

class MeshRenderer : public RenderComponent {
    NB_COMPONENT(MeshRenderer)
public:
    AssetRef<Material> sharedMaterial;
    // This renderer's own copy of its material, made on first call (later changes to it
    // touch no other renderer).
    Material* material();
    void SetSharedMaterial(std::shared_ptr<Material> m);

    void Collect(DrawList& list, const RenderContext& ctx) override;
    void Fields(FieldVisitor& v) override;

private:
    bool ownsMaterial_ = false;
};

}  // namespace nb
