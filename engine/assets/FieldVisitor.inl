// Template parts of FieldVisitor that need the full scene types.
#pragma once

#include "engine/assets/Resources.h"
#include "engine/scene/GameObject.h"

namespace nb {

template <class T>
T* FieldVisitor::FindOn(GameObject* go) {
    return go->GetComponent<T>();
}

class Resources;

// Resources may still be incomplete here (it includes this header); naming it through a
// template parameter defers the lookup to the point of use.
template <class T, class R = Resources>
std::shared_ptr<T> LoadAssetVia(const std::string& path) {
    return R::template Load<T>(path);
}

template <class T>
std::shared_ptr<T> FieldVisitor::LoadTyped(const std::string& path) {
    return LoadAssetVia<T>(path);
}

template <class T>
void FieldVisitor::WriteAsset(Json& j, AssetRef<T>& a) {
    if (!a.asset) {
        j = nullptr;
    } else if (!a.path.empty()) {
        j = a.path;
    } else {
        // An asset made at run time has no path: the clone context keeps it so the copy shares it.
        j = ctx_ ? Json(ctx_->ParkAsset(a.asset)) : Json(nullptr);
    }
}

}  // namespace nb
