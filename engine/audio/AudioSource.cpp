/*
 * Turns a source's fields and calls into voices that AudioSystem owns and times, keeping only
 * their ids here. Both ways of starting a sound need a game object and an enabled source. Update
 * then passes volume and mute changes on to the sounding voices, and disabling or destroying the
 * source ends them through Stop.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/assets/FieldVisitor.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace nb {

void AudioSource::Fields(FieldVisitor& v) {
    v("clip", clip);
    v("loop", loop);
    v("volume", volume);
    v("playOnAwake", playOnAwake);
    v("mute", mute);
}

void AudioSource::Play() {
    if (!gameObject() || !isActiveAndEnabled()) {
        Debug::LogWarning("Can not play a disabled audio source ('" +
                          (gameObject() ? gameObject()->name : "") + "').");
        return;
    }
    AudioSystem::StopVoice(voice_);
    // Cleared before the clip check, so a missing clip leaves no stale id behind.
    voice_ = 0;
    if (!clip) {
        Debug::LogWarning("AudioSource on '" + gameObject()->name + "' has no clip to play.");
        return;
    }
    AudioVoiceDesc d;
    d.clip = clip.asset;
    d.owner = GetInstanceID();
    d.ownerName = gameObject()->name;
    d.loop = loop;
    d.volume = EffectiveVolume(1.0f);
    voice_ = AudioSystem::StartVoice(d);
    appliedVolume_ = mute ? -2.0f : volume;
}

void AudioSource::Stop() {
    // One-shots carry the same owner id as the main voice, so this ends both.
    AudioSystem::StopOwner(GetInstanceID());
    voice_ = 0;
    oneShots_.clear();
}

void AudioSource::Pause() {
    AudioSystem::SetVoicePaused(voice_, true);
}
void AudioSource::UnPause() {
    AudioSystem::SetVoicePaused(voice_, false);
}

bool AudioSource::isPlaying() const {
    // AudioListener::pause does not mark voices as paused, so this stays true while the listener
    // holds all sound.
    return AudioSystem::VoiceActive(voice_) && !AudioSystem::VoicePaused(voice_);
}

float AudioSource::time() const {
    return AudioSystem::VoicePosition(voice_);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!gameObject() || !isActiveAndEnabled()) {
        Debug::LogWarning("Can not play a disabled audio source ('" +
                          (gameObject() ? gameObject()->name : "") + "').");
        return;
    }
    if (!oneShot) {
        Debug::LogWarning("PlayOneShot on '" + gameObject()->name + "' was called with a null clip.");
        return;
    }
    AudioVoiceDesc d;
    d.clip = oneShot;
    d.owner = GetInstanceID();
    d.ownerName = gameObject()->name;
    d.oneShot = true;
    d.volume = EffectiveVolume(volumeScale);
    // The scale is kept for Update: 0.5 under volume 0.8 gives 0.4, then 0.2 once volume drops to
    // 0.4.
    if (int id = AudioSystem::StartVoice(d)) oneShots_.emplace_back(id, volumeScale);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::Update() {
    // Volume and mute are plain fields; pass changes on to the voices that are sounding.
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                   [](const auto& o) { return !AudioSystem::VoiceActive(o.first); }),
                    oneShots_.end());
    // Mute counts as -2, outside the 0..1 volume range, so muting and unmuting both register as
    // changes even when volume stays the same.
    float now = mute ? -2.0f : volume;
    if (now == appliedVolume_) return;
    appliedVolume_ = now;
    AudioSystem::SetVoiceVolume(voice_, EffectiveVolume(1.0f));
    for (auto& [id, scale] : oneShots_) AudioSystem::SetVoiceVolume(id, EffectiveVolume(scale));
}

void AudioSource::OnDisable() {
    Stop();
}
void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace nb
