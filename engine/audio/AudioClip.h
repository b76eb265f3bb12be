// A sound asset: a WAV file of the content folder ("audio/kill_0" -> content/audio/kill_0.wav),
// decoded once into the mixer's output format. Clips are shared through the resource store.
#pragma once

#include <memory>
#include <string>

struct Mix_Chunk;

namespace nb {

class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The resource store's loader: null (with a log line) for a missing or undecodable file.
    static std::shared_ptr<AudioClip> LoadFromResources(const std::string& path);

    const std::string& path() const { return path_; }
    const std::string& name() const { return name_; }
    // Duration in seconds at normal speed.
    float length() const { return length_; }
    // Decoded samples for the mixer; null when the game runs without an audio device.
    Mix_Chunk* chunk() const { return chunk_; }

private:
    AudioClip() = default;
    std::string path_;
    std::string name_;
    float length_ = 0;
    Mix_Chunk* chunk_ = nullptr;  // owned
};

}  // namespace nb
