// A reference from a component field to an asset of the resource store (a prefab,
// a sprite, a clip, a data record), serialised as its path.
#pragma once

#include <memory>
#include <string>

namespace nb {

template <class T>
struct AssetRef {
    std::string path;
    std::shared_ptr<T> asset;

    AssetRef() = default;
    AssetRef(std::shared_ptr<T> a, std::string p = {}) : path(std::move(p)), asset(std::move(a)) {}
    T* get() const { return asset.get(); }
    T* operator->() const { return asset.get(); }
    explicit operator bool() const { return static_cast<bool>(asset); }
    bool operator==(std::nullptr_t) const { return !asset; }
};

}  // namespace nb
