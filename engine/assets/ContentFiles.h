// The one door through which content bytes come in: level and prefab JSON, pictures, sounds,
// fonts. On the desktop it reads the file system; a build that packs content into an archive
// (a phone's APK, read through SDL's RWops) installs its own reader here and nothing else
// changes. Paths are the resolved file paths Resources hands out.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace nb {

class ContentFiles {
public:
    using Reader = std::function<std::optional<std::string>(const std::string& file)>;
    using Prober = std::function<bool(const std::string& file)>;

    // The whole file, or nothing when it cannot be read.
    static std::optional<std::string> Read(const std::string& file);
    static bool Exists(const std::string& file);
    // Replaces the file system (null for either puts it back).
    static void SetReader(Reader read, Prober exists);
    // The reader and prober in force now (the file system's where none is set), for a worker
    // thread that reads on its own.
    static std::pair<Reader, Prober> Current();
};

}  // namespace nb
