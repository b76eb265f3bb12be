/*
 * Starts the wired audio sources on request. Methods that start a sound ask SaveData::Sound()
 * first, so switching it off blocks later starts but does not cut what already sounds. Starts go
 * through Play, which counts them by name, except an overlapping shot, which ShootSound counts
 * itself and plays on a temporary copy.
 */
#include "game/gameplay/AudioManager.h"

#include <algorithm>

#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Prefab.h"
#include "engine/device/Haptics.h"
#include "game/data/SaveData.h"

void AudioManager::Fields(FieldVisitor& v) {
    v("backgroundMusic", backgroundMusic);
    v("tokenSound", tokenSound);
    v("scoreSound", scoreSound);
    v("deathSound", deathSound);
    v("buttonClickSound", buttonClickSound);
    v("skinSwitchSound", skinSwitchSound);
    v("notEnoughTokenSound", notEnoughTokenSound);
    v("clearedSound", clearedSound);
    v("shootSound", shootSound);
    v("audioKills", audioKills);
}

// The count goes up before the source is looked at, so a request is counted even when no source is
// wired.
void AudioManager::Play(const char* name, const Ref<AudioSource>& source) {
    ++played_[name];
    if (AudioSource* s = source.get()) s->Play();  // restarts a source that is already playing
}

int AudioManager::Played(const std::string& source) const {
    auto it = played_.find(source);
    return it == played_.end() ? 0 : it->second;
}

// A wired source answers for itself; the flag, set by the last start or stop, is used only when
// there is none.
bool AudioManager::musicPlaying() const {
    if (AudioSource* s = backgroundMusic.get()) return s->isPlaying();
    return musicPlaying_;
}

void AudioManager::PlayBackgroundMusic() {
    if (!SaveData::Sound()) return;
    Play("backgroundMusic", backgroundMusic);
    musicPlaying_ = true;
}

void AudioManager::StopBackgroundMusic() {
    musicPlaying_ = false;
    if (AudioSource* s = backgroundMusic.get()) s->Stop();
}

void AudioManager::DeathSound() {
    if (!SaveData::Sound()) return;
    // The clip must be swapped before Play starts the source. An empty list keeps the clip already
    // there and avoids a draw from an empty range.
    if (AudioSource* s = deathSound.get(); s && !audioKills.empty())
        s->clip = audioKills[static_cast<size_t>(Random::Range(0, static_cast<int>(audioKills.size())))];
    Play("deathSound", deathSound);
}

void AudioManager::ShootSound() {
    if (!SaveData::Sound()) return;
    AudioSource* shot = shootSound.get();
    if (!shot || !shot->isPlaying()) {
        Play("shootSound", shootSound);
        return;
    }
    // Already sounding: the new shot plays on a copy so guards firing together overlap
    // instead of cutting each other off. The copy lives for one second.
    ++played_["shootSound"];
    GameObject* copy = Instantiate(shot->gameObject(), transform());
    copy->transform()->SetPosition(shot->transform()->position());
    if (auto* s = copy->GetComponent<AudioSource>()) s->Play();
    Destroy(copy, kShotCopySeconds);
    // Refs to destroyed copies turn empty. Sweeping them before each new entry keeps the list from
    // growing with every overlapping shot.
    shotCopies_.erase(
        std::remove_if(shotCopies_.begin(), shotCopies_.end(), [](const Ref<GameObject>& r) { return !r; }),
        shotCopies_.end());
    shotCopies_.push_back(copy);
}

// Counts live refs instead of taking the list's size, because expired copies stay listed until the
// next overlapping shot.
int AudioManager::shotCopies() const {
    return static_cast<int>(std::count_if(shotCopies_.begin(), shotCopies_.end(),
                                          [](const Ref<GameObject>& r) { return r.get(); }));
}

void AudioManager::ButtonClickSound() {
    if (SaveData::Sound()) Play("buttonClickSound", buttonClickSound);
}
void AudioManager::SkinSwitchSound() {
    if (SaveData::Sound()) Play("skinSwitchSound", skinSwitchSound);
}
void AudioManager::ClearedSound() {
    if (SaveData::Sound()) Play("clearedSound", clearedSound);
}
void AudioManager::TokenSound() {
    if (SaveData::Sound()) Play("tokenSound", tokenSound);
}
void AudioManager::ScoreSound() {
    if (SaveData::Sound()) Play("scoreSound", scoreSound);
}
void AudioManager::NotEnoughTokenSound() {
    if (SaveData::Sound()) Play("notEnoughTokenSound", notEnoughTokenSound);
}

void AudioManager::HapticPulse() {
    ++hapticPulses_;
    Haptics::ImpactMedium();
}
