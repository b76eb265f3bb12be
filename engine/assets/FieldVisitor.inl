// Template parts of FieldVisitor that need the full scene types.
#pragma once

#include "engine/scene/GameObject.h"

namespace nb {

template <class T>
T* FieldVisitor::FindOn(GameObject* go) {
    return go->GetComponent<T>();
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
