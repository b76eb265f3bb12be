#include "engine/render/RenderComponent.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace nb {

WorldPose WorldPose::Of(const Transform* t) {
    return {t->position(), t->rotation(), t->lossyScale()};
}

DrawItem& RenderComponent::BeginItem(DrawList& list, const RenderContext& ctx, Texture* texture,
                                     bool additive) const {
    int group = ctx.grouped ? ctx.groupOrder : sortingOrder;
    return list.Begin(texture, group, sortingOrder, transform()->position().y, additive);
}

}  // namespace nb
