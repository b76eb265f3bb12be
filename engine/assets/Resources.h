// The resource store: serves prefabs and data assets from the content folder by path
// ("Levels/Level_001" -> content/Levels/Level_001.json), caches them, and returns
// null (with a log line) for a missing or malformed one.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Json.h"

namespace nb {

// Base of authored data records ("Data/SkinData"); fields load through Fields().
class ScriptableObject {
public:
    virtual ~ScriptableObject() = default;
    virtual void Fields(FieldVisitor&) {}
    std::string name;
};

class Resources {
public:
    // Defaults to $NB_CONTENT_DIR, else the source tree's content/ folder.
    static void SetContentRoot(const std::string& dir);
    // The content folder: the one set, else the first folder that exists among
    // ContentCandidates(). Never the source tree: a copied or installed program finds its own.
    static const std::string& ContentRoot();
    // Where a content folder is looked for: $NB_CONTENT_DIR, <program folder>/content,
    // <program folder>/../share/nightblade/content.
    static std::vector<std::string> ContentCandidates();
    // Folders searched before the content root, most recent first (tests put fixture levels
    // over the real ones this way). Both clear the cache.
    static void PushSearchPath(const std::string& dir);
    static void PopSearchPath();
    // Full file path of a resource path with the given extension: the first search folder
    // that has the file, else the content root.
    static std::string FilePath(const std::string& path, const std::string& ext = ".json");
    static bool Exists(const std::string& path, const std::string& ext = ".json");

    // Parsed JSON of a resource; null (and a log line) when missing or malformed.
    static std::shared_ptr<const Json> LoadJson(const std::string& path);
    // Reads and parses, on a worker thread, the JSON of these resources and of every prefab
    // they name ("prefab": "Path", at any depth), so that a later LoadJson of one of them
    // costs a lookup: the next screen's files are parsed while the player looks at this one.
    // Paths already loaded are skipped. A file that cannot be read or parsed there is left
    // to LoadJson, which reports it as ever. Files an earlier call parsed that nothing has
    // asked for are dropped. A LoadJson of a file the worker is still on waits for it.
    static void PrefetchJson(std::vector<std::string> paths);

    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::static_pointer_cast<T>(LoadErased(typeid(T), path, &DefaultLoader<T>));
    }
    using Loader = std::function<std::shared_ptr<void>(const std::string& path)>;
    // Modules register how their asset types load (sprites, clips, fonts).
    template <class T>
    static void RegisterLoader(std::function<std::shared_ptr<T>(const std::string&)> fn) {
        RegisterErased(typeid(T),
                       [fn](const std::string& p) { return std::static_pointer_cast<void>(fn(p)); });
    }
    static std::shared_ptr<void> LoadErased(const std::type_info& type, const std::string& path,
                                            std::shared_ptr<void> (*fallback)(const std::string&) = nullptr);
    static void RegisterErased(const std::type_info& type, Loader loader);
    static void ClearCache();
    // Loads a data record from JSON (no caching); throws AssetError when malformed.
    template <class T>
    static std::shared_ptr<T> FromJson(const Json& j, const std::string& file);

private:
    template <class T>
    static std::shared_ptr<void> DefaultLoader(const std::string& path) {
        if constexpr (std::is_base_of_v<ScriptableObject, T>) {
            auto j = LoadJson(path);
            if (!j) return nullptr;
            try {
                return FromJson<T>(*j, FilePath(path));
            } catch (const std::exception& e) {
                LogAssetError(e.what());
                return nullptr;
            }
        } else if constexpr (requires(const std::string& p) { T::LoadFromResources(p); }) {
            return T::LoadFromResources(path);
        } else {
            return nullptr;
        }
    }
    static void LogAssetError(const std::string& msg);
};

// Resolves asset paths through the resource store; object refs are not allowed in data records.
class ResourceContext : public FieldContext {
public:
    explicit ResourceContext(std::string file) : file_(std::move(file)) {}
    GameObject* ResolveObject(const std::string&) override { return nullptr; }
    std::string EncodeObject(const GameObject*) override { return {}; }
    std::shared_ptr<void> LoadAsset(const std::type_info& type, const std::string& path) override;
    std::string ParkAsset(std::shared_ptr<void> asset) override;
    std::string file() const override { return file_; }

private:
    std::string file_;
    std::map<std::string, std::shared_ptr<void>> parked_;
};

template <class T>
std::shared_ptr<T> Resources::FromJson(const Json& j, const std::string& file) {
    auto obj = std::make_shared<T>();
    ResourceContext ctx(file);
    FieldVisitor v(j, &ctx);
    obj->Fields(v);
    return obj;
}

}  // namespace nb
