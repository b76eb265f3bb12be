// Plays the game's sounds, each only while SaveData::Sound() is on, and carries the haptic
// pulse of kills and deaths. Persistent for the whole run.
//
// Layout (content/Prefabs/Managers/AudioManager.json): one child object per source, so a
// source can be copied on its own (overlapping shots play on temporary copies).
// Played() counts every start of a source, for the callers' tests; the sound itself goes
// to the audio engine through the source when it is wired.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/Engine.h"
#include "game/core/SingletonFreeAlive.h"

class AudioManager : public SingletonFreeAlive<AudioManager> {
    NB_COMPONENT(AudioManager)
public:
    static constexpr float kShotCopySeconds = 1.0f;  // life of an overlapping shot's copy

    Ref<AudioSource> backgroundMusic;
    Ref<AudioSource> tokenSound;
    Ref<AudioSource> scoreSound;
    Ref<AudioSource> deathSound;
    Ref<AudioSource> buttonClickSound;
    Ref<AudioSource> skinSwitchSound;
    Ref<AudioSource> notEnoughTokenSound;
    Ref<AudioSource> clearedSound;
    Ref<AudioSource> shootSound;
    std::vector<AssetRef<AudioClip>> audioKills;

    void Fields(FieldVisitor& v) override;

    void PlayBackgroundMusic();
    void StopBackgroundMusic();
    void DeathSound();
    void ShootSound();
    void ButtonClickSound();
    void SkinSwitchSound();
    void ClearedSound();
    void TokenSound();
    void ScoreSound();
    void NotEnoughTokenSound();

    // One medium-impact pulse; callers check SaveData::Vibrate() first.
    void HapticPulse();

    bool musicPlaying() const;
    // How many times the named source ("backgroundMusic", "deathSound", ...) was started.
    int Played(const std::string& source) const;
    int hapticPulses() const { return hapticPulses_; }
    // Live temporary copies of the shot source.
    int shotCopies() const;

    void OnAwake() override {}

private:
    void Play(const char* name, const Ref<AudioSource>& source);
    std::map<std::string, int> played_;
    std::vector<Ref<GameObject>> shotCopies_;
    bool musicPlaying_ = false;
    int hapticPulses_ = 0;
};
