#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "engine/assets/ContentFiles.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace nb {

namespace {
// Clip fields of prefabs resolve through the store by type, so the loader must be registered.
const bool kLoaderRegistered = [] {
    Resources::RegisterLoader<AudioClip>(&AudioClip::LoadFromResources);
    return true;
}();
}  // namespace

AudioClip::~AudioClip() {
    if (chunk_) Mix_FreeChunk(chunk_);
}

namespace {
// SDL allocates what a WAV's chunk headers declare before it reads the chunk, so a damaged
// header could ask for gigabytes: a chunk that claims more bytes than the file holds is
// refused here. SDL also takes a file that starts straight with "WAVE" (no RIFF header), whose
// chunks follow at once; anything else is left to SDL, which reports it.
bool WavChunksFitFile(const std::string& b) {
    size_t pos = 0;
    if (b.size() >= 12 && b.compare(0, 4, "RIFF") == 0 && b.compare(8, 4, "WAVE") == 0)
        pos = 12;
    else if (b.size() >= 4 && b.compare(0, 4, "WAVE") == 0)
        pos = 4;
    else
        return true;
    while (pos + 8 <= b.size()) {
        const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[i])); };
        const uint32_t len = byte(pos + 4) | byte(pos + 5) << 8 | byte(pos + 6) << 16 | byte(pos + 7) << 24;
        if (len > b.size() - pos - 8) return false;
        pos += 8 + size_t(len) + (len & 1u);
    }
    return true;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadFromResources(const std::string& path) {
    // Resource paths are relative and may not climb out of the content folder.
    if (path.empty() || path.find("..") != std::string::npos || path[0] == '/') {
        Debug::LogError("Invalid audio clip path '" + path + "'.");
        return nullptr;
    }
    std::string file = Resources::FilePath(path, ".wav");
    if (!Resources::Exists(path, ".wav")) {
        Debug::LogWarning("Audio clip not found: '" + path + "' (" + file + ")");
        return nullptr;
    }
    if (!AudioSystem::isOpen()) AudioSystem::Init();
    std::optional<std::string> bytes = ContentFiles::Read(file);
    if (!bytes || bytes->size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        Debug::LogError("Audio clip '" + file + "' could not be read");
        return nullptr;
    }
    if (!WavChunksFitFile(*bytes)) {
        Debug::LogError("Audio clip '" + file + "' could not be decoded: a chunk is longer than the file");
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->path_ = path;
    clip->file_ = file;
    auto slash = path.find_last_of('/');
    clip->name_ = slash == std::string::npos ? path : path.substr(slash + 1);
    // Decoded in the file's own format only to check it and learn the length, then let go.
    SDL_AudioSpec format;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1, &format, &buf,
                        &len)) {
        Debug::LogError("Audio clip '" + file + "' could not be decoded: " + SDL_GetError());
        return nullptr;
    }
    double bytesPerSecond = double(format.freq) * format.channels * (SDL_AUDIO_BITSIZE(format.format) / 8);
    clip->length_ = bytesPerSecond > 0 ? float(len / bytesPerSecond) : 0.0f;
    SDL_FreeWAV(buf);
    return clip;
}

Mix_Chunk* AudioClip::chunk() const {
    if (chunk_ || decodeTried_ || !AudioSystem::isOpen() || AudioSystem::silent()) return chunk_;
    decodeTried_ = true;
    std::optional<std::string> bytes = ContentFiles::Read(file_);
    if (bytes && bytes->size() <= static_cast<size_t>(std::numeric_limits<int>::max()) &&
        WavChunksFitFile(*bytes))
        chunk_ = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
    if (chunk_ && chunk_->allocated && chunk_->abuf) {
        // The mixer converts in a buffer sized for its widest intermediate format (32-bit
        // floats: twice the result for 16-bit output) and keeps all of it; a looping minute of
        // music would hold twice its samples for as long as it is loaded.
        if (void* fit = SDL_realloc(chunk_->abuf, chunk_->alen > 0 ? chunk_->alen : 1))
            chunk_->abuf = static_cast<Uint8*>(fit);
    }
    if (!chunk_) Debug::LogError("Audio clip '" + file_ + "' could not be decoded: " + Mix_GetError());
    return chunk_;
}

}  // namespace nb
