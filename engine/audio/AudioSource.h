// Plays clips on the audio device. A source plays one main sound at a time (Play restarts it
// from the beginning) plus any number of overlapping one-shots. Disabling or destroying the
// source stops everything it plays.
//
// isPlaying() follows the engine's unscaled clock (see AudioSystem.h), so it is deterministic in
// fixed-step runs: a 0.15 s clip started in one frame is no longer playing once 0.15 s of
// unscaled frame time has passed.
#pragma once

#include <memory>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace nb {

class AudioSource : public Behaviour {
    NB_COMPONENT(AudioSource)
public:
    AssetRef<AudioClip> clip;
    bool loop = false;
    float volume = 1.0f;  // 0..1
    bool playOnAwake = false;
    bool mute = false;

    void Fields(FieldVisitor& v) override;

    // Starts the clip from the beginning, cutting off the previous main sound.
    void Play();
    // Stops the main sound and every one-shot of this source.
    void Stop();
    // Holds the main sound where it is; UnPause carries on from there.
    void Pause();
    void UnPause();
    // The main sound is sounding (false while paused, after it ended or was stopped).
    bool isPlaying() const;
    // Seconds into the main sound.
    float time() const;
    // An extra sound over whatever plays; it does not touch the main sound.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    void PlayOneShot(const AssetRef<AudioClip>& oneShot, float volumeScale = 1.0f) {
        PlayOneShot(oneShot.asset, volumeScale);
    }

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    float EffectiveVolume(float scale) const { return mute ? 0.0f : volume * scale; }
    int voice_ = 0;
    std::vector<std::pair<int, float>> oneShots_;  // voice id, volume scale
    float appliedVolume_ = -1;
};

}  // namespace nb
