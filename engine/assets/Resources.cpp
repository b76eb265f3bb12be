#include "engine/assets/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/ContentFiles.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"

namespace nb {

namespace {
// Looked up by the caller's string as it is: a level asks for the same few prefabs and
// sprites hundreds of times in one build.
struct PathHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using PathCache = std::unordered_map<std::string, std::shared_ptr<void>, PathHash, std::equal_to<>>;

struct Store {
    std::recursive_mutex mutex;
    std::string root;
    std::vector<std::string> searchPaths;
    std::unordered_map<std::type_index, PathCache> cache;  // by asset type, then path
    std::map<std::type_index, Resources::Loader> loaders;
};
Store& S() {
    static Store s;
    return s;
}

// "line L, column C" of a byte offset, for parse errors a designer can find.
std::string LineCol(const std::string& text, size_t offset) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}
}  // namespace

void Resources::SetContentRoot(const std::string& dir) {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    S().root = dir;
    S().cache.clear();
}

std::vector<std::string> Resources::ContentCandidates() {
    std::vector<std::string> out;
    if (const char* env = std::getenv("NB_CONTENT_DIR"); env && *env) out.emplace_back(env);
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Next to the program (a build folder, an unpacked copy), then an install prefix.
        out.push_back((exe.parent_path() / "content").string());
        out.push_back((exe.parent_path().parent_path() / "share" / "nightblade" / "content").string());
    }
    return out;
}

const std::string& Resources::ContentRoot() {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    if (S().root.empty()) {
        std::vector<std::string> candidates = ContentCandidates();
        for (const std::string& c : candidates) {
            std::error_code ec;
            if (std::filesystem::is_directory(c, ec)) {
                S().root = std::filesystem::path(c).lexically_normal().string();
                break;
            }
        }
        // Nothing found: the first place looked, so errors name a real path.
        if (S().root.empty() && !candidates.empty()) S().root = candidates.front();
    }
    return S().root;
}

void Resources::PushSearchPath(const std::string& dir) {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    S().searchPaths.push_back(dir);
    S().cache.clear();
}

void Resources::PopSearchPath() {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    if (!S().searchPaths.empty()) S().searchPaths.pop_back();
    S().cache.clear();
}

std::string Resources::FilePath(const std::string& path, const std::string& ext) {
    std::vector<std::string> dirs;
    {
        std::lock_guard<std::recursive_mutex> lock(S().mutex);
        dirs = S().searchPaths;
    }
    for (auto it = dirs.rbegin(); it != dirs.rend(); ++it) {
        std::string f = *it + "/" + path + ext;
        if (ContentFiles::Exists(f)) return f;
    }
    return ContentRoot() + "/" + path + ext;
}

bool Resources::Exists(const std::string& path, const std::string& ext) {
    return ContentFiles::Exists(FilePath(path, ext));
}

void Resources::LogAssetError(const std::string& msg) {
    Debug::LogError(msg);
}

std::shared_ptr<const Json> Resources::LoadJson(const std::string& path) {
    auto v = LoadErased(typeid(Json), path, [](const std::string& p) -> std::shared_ptr<void> {
        // Resource paths are relative and may not climb out of the content folder.
        if (p.empty() || p.find("..") != std::string::npos || p[0] == '/') {
            Debug::LogError("Invalid resource path '" + p + "'.");
            return nullptr;
        }
        std::string file = FilePath(p);
        std::optional<std::string> bytes = ContentFiles::Read(file);
        if (!bytes) {
            Debug::LogWarning("Resource not found: '" + p + "' (" + file + ")");
            return nullptr;
        }
        std::string text = std::move(*bytes);
        try {
            return std::make_shared<Json>(Json::parse(text));
        } catch (const Json::parse_error& e) {
            Debug::LogError(file + ": at " + LineCol(text, e.byte > 0 ? e.byte - 1 : 0) +
                            ": malformed JSON: " + e.what());
            return nullptr;
        } catch (const Json::exception& e) {
            // Valid syntax the reader still refuses, such as a number beyond a double (1e999).
            Debug::LogError(file + ": unreadable JSON: " + e.what());
            return nullptr;
        }
    });
    return std::static_pointer_cast<const Json>(v);
}

std::shared_ptr<void> Resources::LoadErased(const std::type_info& type, const std::string& path,
                                            std::shared_ptr<void> (*fallback)(const std::string&)) {
    Store& s = S();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    PathCache& cache = s.cache[std::type_index(type)];
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::shared_ptr<void> v;
    if (auto it = s.loaders.find(std::type_index(type)); it != s.loaders.end())
        v = it->second(path);
    else if (fallback)
        v = fallback(path);
    else
        Debug::LogError(std::string("No loader for assets of type ") + Demangle(type.name()));
    // Misses are not cached: a file may appear later. A loader may itself load (and so add
    // types to the outer map), so the type's table is looked up again.
    if (v) s.cache[std::type_index(type)][path] = v;
    return v;
}

void Resources::RegisterErased(const std::type_info& type, Loader loader) {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    S().loaders[std::type_index(type)] = std::move(loader);
}

void Resources::ClearCache() {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    S().cache.clear();
}

std::shared_ptr<void> ResourceContext::LoadAsset(const std::type_info& type, const std::string& path) {
    if (!path.empty() && path[0] == '&') {
        auto it = parked_.find(path);
        return it == parked_.end() ? nullptr : it->second;
    }
    return Resources::LoadErased(type, path);
}

std::string ResourceContext::ParkAsset(std::shared_ptr<void> asset) {
    std::string key = "&" + std::to_string(parked_.size());
    parked_[key] = std::move(asset);
    return key;
}

}  // namespace nb
