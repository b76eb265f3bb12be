#include "engine/assets/Resources.h"

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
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

// Resource paths are relative and may not climb out of the content folder.
bool SafePath(const std::string& p) {
    return !p.empty() && p.find("..") == std::string::npos && p[0] != '/';
}

// The first search folder (most recent first) that has the file, else the content root.
std::string Resolve(const std::vector<std::string>& dirs, const std::string& root, const std::string& path,
                    const std::string& ext, const ContentFiles::Prober& exists) {
    for (auto it = dirs.rbegin(); it != dirs.rend(); ++it) {
        std::string f = *it + "/" + path + ext;
        if (exists(f)) return f;
    }
    return root + "/" + path + ext;
}

struct Fetched {
    std::string file;  // where it was read, to check the path still means that file
    std::shared_ptr<Json> doc;
};

// One PrefetchJson call's files. The worker fills it; the main thread takes from it.
struct FetchJob {
    std::mutex mutex;
    std::condition_variable changed;
    std::unordered_set<std::string> queued;  // every path this job will try
    std::unordered_map<std::string, Fetched> done;
    std::unordered_set<std::string> tried;  // finished, parsed or not
    bool finished = false;
};

void CollectPrefabs(const Json& j, std::vector<std::string>& out) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "prefab" && it->is_string())
                out.push_back(it->get<std::string>());
            else
                CollectPrefabs(*it, out);
        }
    } else if (j.is_array()) {
        for (const Json& e : j) CollectPrefabs(e, out);
    }
}

// What a worker reads with: copies, so that it touches no shared state (not even at exit).
struct FetchSource {
    std::vector<std::string> dirs;
    std::string root;
    ContentFiles::Reader read;
    ContentFiles::Prober exists;
};

void RunFetch(FetchJob& job, std::vector<std::string> todo, std::unordered_set<std::string> skip,
              const FetchSource& src) {
    for (size_t i = 0; i < todo.size(); ++i) {
        const std::string p = todo[i];  // a copy: the list grows below
        Fetched f;
        std::vector<std::string> named;
        if (!SafePath(p) || !skip.insert(p).second) {
            // nothing to read: marked tried below
        } else if (f.file = Resolve(src.dirs, src.root, p, ".json", src.exists);
                   std::optional<std::string> bytes = src.read(f.file)) {
            try {
                f.doc = std::make_shared<Json>(Json::parse(*bytes));
                CollectPrefabs(*f.doc, named);
            } catch (...) {
                f.doc.reset();  // LoadJson parses it again and says what is wrong
            }
        }
        std::lock_guard lock(job.mutex);
        for (const std::string& n : named)
            if (job.queued.insert(n).second) todo.push_back(n);
        if (f.doc) job.done.emplace(p, std::move(f));
        job.tried.insert(p);
        job.changed.notify_all();
    }
    std::lock_guard lock(job.mutex);
    job.finished = true;
    job.changed.notify_all();
}

struct Prefetch {
    std::shared_ptr<FetchJob> job;
    std::future<void> worker;
};

struct Store {
    std::recursive_mutex mutex;
    std::string root;
    std::vector<std::string> searchPaths;
    std::unordered_map<std::type_index, PathCache> cache;  // by asset type, then path
    std::map<std::type_index, Resources::Loader> loaders;
    std::vector<Prefetch> prefetches;
    ~Store() {
        for (Prefetch& p : prefetches)
            if (p.worker.valid()) p.worker.wait();
    }
};
Store& S() {
    static Store s;
    return s;
}

// With the store locked. Waits for the workers (a job is a few files), then forgets them.
void DropPrefetched(Store& s) {
    for (Prefetch& p : s.prefetches)
        if (p.worker.valid()) p.worker.wait();
    s.prefetches.clear();
}

// With the store locked: the parsed document of a prefetched path, if a job has it (or is
// about to), and it was read from the file the path names now.
std::shared_ptr<Json> TakePrefetched(Store& s, const std::string& path, const std::string& file) {
    for (Prefetch& p : s.prefetches) {
        FetchJob& job = *p.job;
        std::unique_lock lock(job.mutex);
        if (!job.queued.contains(path)) continue;
        job.changed.wait(lock, [&] { return job.finished || job.tried.contains(path); });
        auto it = job.done.find(path);
        if (it == job.done.end()) continue;
        Fetched f = std::move(it->second);
        job.done.erase(it);
        if (f.file == file) return f.doc;
    }
    return nullptr;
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
    DropPrefetched(S());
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
    DropPrefetched(S());
}

void Resources::PopSearchPath() {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    if (!S().searchPaths.empty()) S().searchPaths.pop_back();
    S().cache.clear();
    DropPrefetched(S());
}

std::string Resources::FilePath(const std::string& path, const std::string& ext) {
    std::vector<std::string> dirs;
    {
        std::lock_guard<std::recursive_mutex> lock(S().mutex);
        dirs = S().searchPaths;
    }
    return Resolve(dirs, ContentRoot(), path, ext, ContentFiles::Exists);
}

bool Resources::Exists(const std::string& path, const std::string& ext) {
    return ContentFiles::Exists(FilePath(path, ext));
}

void Resources::LogAssetError(const std::string& msg) {
    Debug::LogError(msg);
}

std::shared_ptr<const Json> Resources::LoadJson(const std::string& path) {
    auto v = LoadErased(typeid(Json), path, [](const std::string& p) -> std::shared_ptr<void> {
        if (!SafePath(p)) {
            Debug::LogError("Invalid resource path '" + p + "'.");
            return nullptr;
        }
        std::string file = FilePath(p);
        if (std::shared_ptr<Json> doc = TakePrefetched(S(), p, file)) return doc;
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
    DropPrefetched(S());
}

void Resources::PrefetchJson(std::vector<std::string> paths) {
    Store& s = S();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    std::unordered_set<std::string> skip;
    for (const auto& [path, doc] : s.cache[std::type_index(typeid(Json))]) skip.insert(path);
    // A finished job that holds none of these was a guess that did not come true: dropped.
    // One that does is kept, and so is one still at work.
    std::erase_if(s.prefetches, [&](Prefetch& p) {
        std::lock_guard jl(p.job->mutex);
        bool wanted = !p.job->finished;
        for (const std::string& path : paths)
            if (p.job->done.contains(path)) {
                wanted = true;
                skip.insert(path);
            }
        return !wanted;
    });
    std::erase_if(paths, [&](const std::string& p) { return skip.contains(p); });
    if (paths.empty()) return;
    auto job = std::make_shared<FetchJob>();
    // Queued before the worker starts: a LoadJson right after this call must wait for it.
    job->queued.insert(paths.begin(), paths.end());
    FetchSource src{s.searchPaths, ContentRoot(), {}, {}};
    std::tie(src.read, src.exists) = ContentFiles::Current();
    Prefetch p;
    p.job = job;
    p.worker = std::async(std::launch::async, [job, paths = std::move(paths), skip = std::move(skip),
                                               src = std::move(src)]() mutable {
        RunFetch(*job, std::move(paths), std::move(skip), src);
    });
    s.prefetches.push_back(std::move(p));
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
