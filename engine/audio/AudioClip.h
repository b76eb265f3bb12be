// A sound asset: a WAV file of the content folder ("audio/kill_0" -> content/audio/kill_0.wav).
// Loading checks the file and reads its length; the samples are decoded into the mixer's
// output format the first time the clip plays, so clips a session never plays cost no memory.
// Clips are shared through the resource store.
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
    // Decoded samples for the mixer (decoded on the first call); null when the game runs
    // without an audio device or the file no longer decodes. Main thread only.
    Mix_Chunk* chunk() const;

private:
    AudioClip() = default;
    std::string path_;
    std::string name_;
    std::string file_;  // the resolved file, read again for the decode
    float length_ = 0;
    mutable Mix_Chunk* chunk_ = nullptr;  // owned
    mutable bool decodeTried_ = false;
};

}  // namespace nb
