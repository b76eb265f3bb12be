#include "game/gameplay/AudioManager.h"

#include "game/data/SaveData.h"

NB_REGISTER_COMPONENT(AudioManager);

void AudioManager::Play(const char* source) {
    ++played_[source];
}

int AudioManager::Played(const std::string& source) const {
    auto it = played_.find(source);
    return it == played_.end() ? 0 : it->second;
}

void AudioManager::PlayBackgroundMusic() {
    if (!SaveData::Sound()) return;
    Play("backgroundMusic");
    musicPlaying_ = true;
}

void AudioManager::StopBackgroundMusic() {
    musicPlaying_ = false;
}

void AudioManager::DeathSound() {
    if (SaveData::Sound()) Play("deathSound");
}
void AudioManager::ShootSound() {
    if (SaveData::Sound()) Play("shootSound");
}
void AudioManager::ButtonClickSound() {
    if (SaveData::Sound()) Play("buttonClickSound");
}
void AudioManager::SkinSwitchSound() {
    if (SaveData::Sound()) Play("skinSwitchSound");
}
void AudioManager::ClearedSound() {
    if (SaveData::Sound()) Play("clearedSound");
}
void AudioManager::TokenSound() {
    if (SaveData::Sound()) Play("tokenSound");
}
void AudioManager::ScoreSound() {
    if (SaveData::Sound()) Play("scoreSound");
}
void AudioManager::NotEnoughTokenSound() {
    if (SaveData::Sound()) Play("notEnoughTokenSound");
}

void AudioManager::HapticPulse() {
    ++hapticPulses_;
}
