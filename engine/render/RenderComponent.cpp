#include "engine/render/RenderComponent.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/InstanceRegistry.h"
#include "engine/scene/Transform.h"

namespace nb {

// Registered so that game code asking "is any renderer shown on this layer" visits the
// renderers only.
RenderComponent::RenderComponent() {
    InstanceRegistry<RenderComponent>::Add(this);
}
RenderComponent::~RenderComponent() {
    InstanceRegistry<RenderComponent>::Remove(this);
}

WorldPose WorldPose::Of(const Transform* t) {
    return {t->position(), t->rotation(), t->lossyScale()};
}

DrawItem& RenderComponent::BeginItem(DrawList& list, const RenderContext& ctx, Texture* texture,
                                     bool additive) const {
    int group = ctx.grouped ? ctx.groupOrder : sortingOrder;
    return list.Begin(texture, group, sortingOrder, transform()->position().y, additive);
}

}  // namespace nb
