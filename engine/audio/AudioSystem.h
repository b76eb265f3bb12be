// The audio device and the sounds playing on it.
//
// Every sound is a voice: a clip, a mixer channel and a play position. The position follows
// the engine's unscaled clock (Time::unscaledDeltaTime, advanced at the start of every frame),
// not the sound card, so whether a sound is still playing is the same in a fixed-step headless
// run as on a phone; the mixer channel only renders the voice and is halted when the voice ends.
//
// Opening the device never fails the game: when the platform's driver cannot be opened the
// system falls back to SDL's dummy driver (which mixes in real time into nothing), and when even
// that fails it runs silent, voices still keeping time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nb {

class AudioClip;

struct AudioInitOptions {
    // SDL audio driver to open ("dummy", "disk", "alsa", ...); empty lets SDL choose
    // (SDL_AUDIODRIVER is honoured).
    std::string driver;
    int channels = 32;  // mixer channels allocated up front; more are added when all are busy
};

// One line per sound started, for tests and the bot ("no sound with the sound flag off").
struct AudioPlayRecord {
    std::string clip;    // resource path of the clip
    std::string source;  // name of the source's object
    float time = 0;      // Time::unscaledTime when it started
    bool oneShot = false;
};

struct AudioVoiceDesc {
    std::shared_ptr<AudioClip> clip;
    uint64_t owner = 0;  // instance id of the source; StopOwner ends all of its voices
    std::string ownerName;
    bool loop = false;
    bool oneShot = false;
    float volume = 1;  // source volume times one-shot scale, 0..1
};

class AudioSystem {
public:
    // Opens the device; a second call is a no-op while it is open. Returns false only when the
    // game runs silent (no driver at all could be opened).
    static bool Init(const AudioInitOptions& options = {});
    // Closes the device. Voices keep time (isPlaying is unchanged) but are silent until played
    // again; decoded clips stay valid for a later Init.
    static void Shutdown();
    // Shutdown for a process about to exit: the voices stop and the mixer is no longer called,
    // but the device is left for the exit to close. SDL's close waits two buffers' worth
    // (about 46 ms) for the output to drain, which at exit only delays quitting. A later
    // Init or Shutdown closes the left device first, so nothing is lost if the process goes on.
    static void ShutdownForExit();
    static bool isOpen();
    static bool silent();
    // Name of the SDL driver in use ("dummy", "disk", ...), empty when silent or closed.
    static std::string driverName();

    // ---- voices (used by AudioSource) ----
    // Starts a voice and returns its id (0 when the clip is null).
    static int StartVoice(const AudioVoiceDesc& desc);
    static void StopVoice(int id);
    static void StopOwner(uint64_t owner);
    static void SetVoicePaused(int id, bool paused);
    static void SetVoiceVolume(int id, float volume);
    // True from StartVoice until the voice ends, is stopped, or (not looping) passes its length.
    static bool VoiceActive(int id);
    static bool VoicePaused(int id);
    // Play position in seconds; 0 for an ended voice.
    static float VoicePosition(int id);
    static int activeVoiceCount();
    // Mixer channels currently sounding, paused ones excluded (what the device is mixing).
    static int mixingChannelCount();

    // Advances voices by `dt` unscaled seconds and applies AudioListener settings. The frame
    // loop calls it at the start of every frame.
    static void Update(float dt);

    // ---- play log ----
    // Counts cover every sound since the last ResetCounters; the log keeps only the newest
    // kPlayLogSize records, so a long session does not grow with every sound it plays.
    static constexpr size_t kPlayLogSize = 256;
    static int playCount(const std::string& clipPath);
    static int totalPlayCount();
    static std::vector<AudioPlayRecord> playLog();  // oldest first
    static void ResetCounters();
};

}  // namespace nb
