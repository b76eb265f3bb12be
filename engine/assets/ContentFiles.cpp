#include "engine/assets/ContentFiles.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace nb {

namespace {
struct State {
    std::mutex mutex;
    ContentFiles::Reader read;
    ContentFiles::Prober exists;
};
State& S() {
    static State s;
    return s;
}

std::optional<std::string> ReadFromDisk(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}
}  // namespace

std::optional<std::string> ContentFiles::Read(const std::string& file) {
    Reader read;
    {
        std::lock_guard lock(S().mutex);
        read = S().read;
    }
    return read ? read(file) : ReadFromDisk(file);
}

bool ContentFiles::Exists(const std::string& file) {
    Prober exists;
    {
        std::lock_guard lock(S().mutex);
        exists = S().exists;
    }
    if (exists) return exists(file);
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

void ContentFiles::SetReader(Reader read, Prober exists) {
    std::lock_guard lock(S().mutex);
    S().read = std::move(read);
    S().exists = std::move(exists);
}

}  // namespace nb
