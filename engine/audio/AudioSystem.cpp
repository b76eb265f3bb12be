#include "engine/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"

namespace nb {

namespace {

// The mixer always runs in this format and lets SDL convert for the hardware, so decoded
// clips stay valid when the device is closed and reopened on another driver.
constexpr int kFrequency = 44100;
constexpr Uint16 kFormat = AUDIO_S16SYS;
constexpr int kChannels = 2;
constexpr int kChunkSamples = 1024;

struct Voice {
    int id = 0;
    AudioVoiceDesc desc;
    int channel = -1;    // mixer channel rendering this voice, -1 when none
    float position = 0;  // seconds into the clip
    bool paused = false;
};

struct State {
    bool open = false;
    bool silent = false;
    bool leftForExit = false;  // closed for the game but the SDL device still open (paused)
    bool hooked = false;
    std::string driver;
    std::vector<Voice> voices;
    std::vector<int> channelOwner;  // voice id per mixer channel, 0 when free
    int nextVoiceId = 1;
    bool listenerPaused = false;                 // AudioListener::pause as last applied
    std::deque<AudioPlayRecord> log;             // the newest kPlayLogSize records
    std::unordered_map<std::string, int> plays;  // by clip path: one entry per clip ever played
    int totalPlays = 0;
};

// Never destroyed: objects torn down at exit may still stop their sounds.
State& S() {
    static State* s = new State();
    return *s;
}

// Mix_PlayChannel(-1, ...) on the first free channel, as it chooses one. A sound started while
// the listener is paused is held from its first sample: its channel stays silent until it is
// paused, so the mixer's thread, which may run between the two calls, mixes none of it.
int PlayOnFreeChannel(Mix_Chunk* chunk, int loops, bool held) {
    if (!held) return Mix_PlayChannel(-1, chunk, loops);
    const int n = Mix_AllocateChannels(-1);
    for (int ch = 0; ch < n; ++ch) {
        if (Mix_Playing(ch)) continue;
        Mix_Volume(ch, 0);
        if (Mix_PlayChannel(ch, chunk, loops) < 0) return -1;
        Mix_Pause(ch);
        return ch;
    }
    return -1;
}

int ToMixVolume(float v) {
    float scaled = std::clamp(v, 0.0f, 1.0f) * std::clamp(AudioListener::volume, 0.0f, 1.0f);
    return static_cast<int>(std::lround(scaled * MIX_MAX_VOLUME));
}

Voice* Find(int id) {
    for (Voice& v : S().voices)
        if (v.id == id) return &v;
    return nullptr;
}

bool OwnsChannel(const Voice& v) {
    State& s = S();
    return v.channel >= 0 && v.channel < static_cast<int>(s.channelOwner.size()) &&
           s.channelOwner[v.channel] == v.id;
}

void ReleaseChannel(Voice& v) {
    if (OwnsChannel(v)) {
        Mix_HaltChannel(v.channel);
        S().channelOwner[v.channel] = 0;
    }
    v.channel = -1;
}

void RemoveVoices(const std::function<bool(const Voice&)>& pred) {
    auto& vs = S().voices;
    for (Voice& v : vs)
        if (pred(v)) ReleaseChannel(v);
    vs.erase(std::remove_if(vs.begin(), vs.end(), pred), vs.end());
}

// Tries one driver (empty: SDL's own choice). Leaves the subsystem closed on failure.
bool OpenDriver(const std::string& driver, std::string& error) {
    if (!driver.empty()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (ok && Mix_OpenAudioDevice(kFrequency, kFormat, kChannels, kChunkSamples, nullptr, 0) != 0) {
        ok = false;
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else if (!ok) {
        error = SDL_GetError();
    }
    if (!driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return ok;
}

void Hook() {
    State& s = S();
    if (s.hooked) return;
    s.hooked = true;
    // The mixer outlives any one world: its system stays through World::Reset.
    World::Get().AddSystem(
        Phase::Input, SystemOrder::kAudio, "audio", [] { AudioSystem::Update(Time::unscaledDeltaTime); },
        SystemLife::Service);
    World::Get().AddResetHook([] {
        RemoveVoices([](const Voice&) { return true; });
        AudioListener::pause = false;
        AudioListener::volume = 1.0f;
        S().listenerPaused = false;
        if (S().open && !S().silent) Mix_Resume(-1);
        AudioSystem::ResetCounters();
    });
}

}  // namespace

namespace {
void CloseDevice() {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    S().leftForExit = false;
}
}  // namespace

bool AudioSystem::Init(const AudioInitOptions& options) {
    State& s = S();
    Hook();
    if (s.open) return !s.silent;
    if (s.leftForExit) CloseDevice();
    std::string error;
    bool ok = OpenDriver(options.driver, error);
    if (!ok) {
        const char* asked =
            options.driver.empty() ? SDL_GetHint(SDL_HINT_AUDIODRIVER) : options.driver.c_str();
        std::string name = asked && *asked ? asked : "default";
        if (name != "dummy") {
            Debug::LogWarning("Audio: could not open the '" + name + "' device (" + error +
                              "); using the dummy driver.");
            std::string error2;
            ok = OpenDriver("dummy", error2);
            if (!ok) error = error2;
        }
        if (!ok)
            Debug::LogError("Audio: no audio device could be opened (" + error + "); the game runs silent.");
    }
    s.open = true;
    s.silent = !ok;
    s.driver.clear();
    s.channelOwner.clear();
    if (ok) {
        // SDL_mixer stamps a paused channel with SDL_GetTicks(), and a stamp of 0 reads as
        // "not paused": a pause in the first millisecond after start-up would be lost.
        while (SDL_GetTicks() == 0) SDL_Delay(1);
        const char* d = SDL_GetCurrentAudioDriver();
        s.driver = d ? d : "";
        int n = std::max(1, options.channels);
        Mix_AllocateChannels(n);
        s.channelOwner.assign(n, 0);
        s.listenerPaused = false;
    }
    return ok;
}

namespace {
// Voices keep their place in time but stay quiet until played again on a reopened device.
// `close` false leaves the SDL device open (for the process exit to close).
void Release(bool close) {
    State& s = S();
    for (Voice& v : s.voices) ReleaseChannel(v);
    if (!s.silent) {
        if (close) {
            CloseDevice();
        } else {
            // Every channel is halted (under the device's lock): the mixer's callback goes on
            // mixing silence and reads no clip, so clips may be freed from here on. The game
            // sets no effects, hooks or finish callbacks the callback could still reach.
            Mix_HaltChannel(-1);
            s.leftForExit = true;
        }
    }
    s.channelOwner.clear();
    s.open = false;
    s.silent = false;
    s.driver.clear();
}
}  // namespace

void AudioSystem::ShutdownForExit() {
    if (S().open) Release(false);
}

void AudioSystem::Shutdown() {
    State& s = S();
    if (s.open)
        Release(true);
    else if (s.leftForExit)
        CloseDevice();
}

bool AudioSystem::isOpen() {
    return S().open;
}
bool AudioSystem::silent() {
    return S().silent;
}
std::string AudioSystem::driverName() {
    return S().driver;
}

int AudioSystem::StartVoice(const AudioVoiceDesc& desc) {
    if (!desc.clip) return 0;
    State& s = S();
    if (!s.open) Init();
    Voice v;
    v.id = s.nextVoiceId++;
    v.desc = desc;
    if (!s.silent && desc.clip->chunk()) {
        int ch = PlayOnFreeChannel(desc.clip->chunk(), desc.loop ? -1 : 0, AudioListener::pause);
        if (ch < 0) {
            // Every channel is busy: grow the mixer rather than cut a sound off.
            int n = static_cast<int>(s.channelOwner.size()) * 2;
            Mix_AllocateChannels(n);
            s.channelOwner.resize(n, 0);
            ch = PlayOnFreeChannel(desc.clip->chunk(), desc.loop ? -1 : 0, AudioListener::pause);
        }
        if (ch >= 0) {
            if (ch >= static_cast<int>(s.channelOwner.size())) s.channelOwner.resize(ch + 1, 0);
            // The previous owner's sound finished in the mixer before its voice ran out.
            if (Voice* prev = Find(s.channelOwner[ch])) prev->channel = -1;
            s.channelOwner[ch] = v.id;
            v.channel = ch;
            Mix_Volume(ch, ToMixVolume(desc.volume));
            if (AudioListener::pause) Mix_Pause(ch);
        } else {
            Debug::LogWarning(std::string("Audio: could not start '") + desc.clip->path() +
                              "': " + Mix_GetError());
        }
    }
    s.voices.push_back(v);
    s.log.push_back({desc.clip->path(), desc.ownerName, Time::unscaledTime, desc.oneShot});
    if (s.log.size() > kPlayLogSize) s.log.pop_front();
    ++s.plays[desc.clip->path()];
    ++s.totalPlays;
    return v.id;
}

void AudioSystem::StopVoice(int id) {
    if (id) RemoveVoices([id](const Voice& v) { return v.id == id; });
}

void AudioSystem::StopOwner(uint64_t owner) {
    RemoveVoices([owner](const Voice& v) { return v.desc.owner == owner; });
}

void AudioSystem::SetVoicePaused(int id, bool paused) {
    Voice* v = Find(id);
    if (!v || v->paused == paused) return;
    v->paused = paused;
    if (!OwnsChannel(*v)) return;
    if (paused)
        Mix_Pause(v->channel);
    else if (!AudioListener::pause)
        Mix_Resume(v->channel);
}

void AudioSystem::SetVoiceVolume(int id, float volume) {
    if (Voice* v = Find(id)) {
        v->desc.volume = volume;
        if (OwnsChannel(*v)) Mix_Volume(v->channel, ToMixVolume(volume));
    }
}

bool AudioSystem::VoiceActive(int id) {
    return id && Find(id) != nullptr;
}

bool AudioSystem::VoicePaused(int id) {
    Voice* v = Find(id);
    return v && v->paused;
}

float AudioSystem::VoicePosition(int id) {
    Voice* v = Find(id);
    return v ? v->position : 0.0f;
}

int AudioSystem::activeVoiceCount() {
    return static_cast<int>(S().voices.size());
}

int AudioSystem::mixingChannelCount() {
    State& s = S();
    if (!s.open || s.silent) return 0;
    return Mix_Playing(-1) - Mix_Paused(-1);
}

void AudioSystem::Update(float dt) {
    State& s = S();
    bool audible = s.open && !s.silent;
    if (AudioListener::pause != s.listenerPaused) {
        s.listenerPaused = AudioListener::pause;
        if (audible) {
            if (s.listenerPaused) {
                Mix_Pause(-1);
            } else {
                Mix_Resume(-1);
                for (Voice& v : s.voices)
                    if (v.paused && OwnsChannel(v)) Mix_Pause(v.channel);
            }
        }
    }
    if (audible)
        for (Voice& v : s.voices)
            if (OwnsChannel(v)) Mix_Volume(v.channel, ToMixVolume(v.desc.volume));
    if (s.listenerPaused || dt <= 0) return;
    for (Voice& v : s.voices) {
        if (v.paused) continue;
        v.position += dt;
        float len = v.desc.clip->length();
        if (v.desc.loop && len > 0) v.position = std::fmod(v.position, len);
    }
    RemoveVoices([](const Voice& v) { return !v.desc.loop && v.position >= v.desc.clip->length(); });
}

int AudioSystem::playCount(const std::string& clipPath) {
    auto it = S().plays.find(clipPath);
    return it == S().plays.end() ? 0 : it->second;
}

int AudioSystem::totalPlayCount() {
    return S().totalPlays;
}
std::vector<AudioPlayRecord> AudioSystem::playLog() {
    return {S().log.begin(), S().log.end()};
}
void AudioSystem::ResetCounters() {
    S().log.clear();
    S().plays.clear();
    S().totalPlays = 0;
}

}  // namespace nb
