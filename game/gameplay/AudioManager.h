// Plays the game's sounds, each only while SaveData::Sound() is on, and carries the
// haptic pulse of kills and deaths. Persistent for the whole run.
//
// The sources are not wired to the audio engine in this build: each operation records
// what it would play (Played), so the callers' flags and order can be checked.
#pragma once

#include <map>
#include <string>

#include "game/Engine.h"
#include "game/core/SingletonFreeAlive.h"

class AudioManager : public SingletonFreeAlive<AudioManager> {
    NB_COMPONENT(AudioManager)
public:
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

    bool musicPlaying() const { return musicPlaying_; }
    // How many times the named source ("backgroundMusic", "deathSound", ...) was started.
    int Played(const std::string& source) const;
    int hapticPulses() const { return hapticPulses_; }

private:
    void Play(const char* source);
    std::map<std::string, int> played_;
    bool musicPlaying_ = false;
    int hapticPulses_ = 0;
};
