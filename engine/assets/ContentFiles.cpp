#include "engine/assets/ContentFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>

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

// One read of the file's size straight into the string (a stream copy through a stringbuf
// cost a level spawn more than its JSON parse of the same bytes). A folder reads as empty.
std::optional<std::string> ReadFromDisk(const std::string& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return out;
    }
    // The size is a hint: a file that grows or shrinks meanwhile is read to its end.
    out.resize(st.st_size > 0 ? static_cast<size_t>(st.st_size) : 4096);
    size_t used = 0;
    for (;;) {
        if (used == out.size()) out.resize(out.size() * 2);
        ssize_t n = ::read(fd, out.data() + used, out.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        used += static_cast<size_t>(n);
    }
    ::close(fd);
    out.resize(used);
    return out;
}

bool IsFileOnDisk(const std::string& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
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
    return exists ? exists(file) : IsFileOnDisk(file);
}

std::pair<ContentFiles::Reader, ContentFiles::Prober> ContentFiles::Current() {
    std::pair<Reader, Prober> out;
    {
        std::lock_guard lock(S().mutex);
        out = {S().read, S().exists};
    }
    if (!out.first) out.first = ReadFromDisk;
    if (!out.second) out.second = IsFileOnDisk;
    return out;
}

void ContentFiles::SetReader(Reader read, Prober exists) {
    std::lock_guard lock(S().mutex);
    S().read = std::move(read);
    S().exists = std::move(exists);
}

}  // namespace nb
