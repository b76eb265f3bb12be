#include "game/data/SaveData.h"

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventKey.h"

using nb::PlayerPrefs;

namespace {
struct LaunchValues {
    bool sound = true;
    bool vibrate = true;
    int valueEffect = 0;
    EffectType effectType = EffectType::Standard;
    int countUnlockRegular = 1;
    int countGetGemAds = 1;
};
LaunchValues gLaunch;
std::unique_ptr<SkinSoftData> gSkins;
std::unique_ptr<MissionSoftData> gMissions;
}  // namespace

int SaveData::levelBonus = 10;

int SaveData::LevelUnlocked() {
    return PlayerPrefs::GetInt(SaveKeys::LevelUnlocked, 0);
}
void SaveData::SetLevelUnlocked(int v) {
    PlayerPrefs::SetInt(SaveKeys::LevelUnlocked, v);
}

int SaveData::Gem() {
    return PlayerPrefs::GetInt(SaveKeys::Gem, 0);
}
void SaveData::SetGem(int v) {
    PlayerPrefs::SetInt(SaveKeys::Gem, v);
    EventDispatcher::Instance()->Dispatch(EventKey::GemChange{v});
}

int SaveData::Key() {
    return PlayerPrefs::GetInt(SaveKeys::Key, 0);
}
void SaveData::SetKey(int v) {
    PlayerPrefs::SetInt(SaveKeys::Key, v);
}

bool SaveData::HasRateUs() {
    return PlayerPrefs::GetInt(SaveKeys::HasRate, 0) > 0;
}
void SaveData::SetHasRateUs(bool v) {
    PlayerPrefs::SetInt(SaveKeys::HasRate, v ? 1 : 0);
}

int SaveData::CountShowRate() {
    return PlayerPrefs::GetInt(SaveKeys::CountShowRate, 0);
}
void SaveData::SetCountShowRate(int v) {
    PlayerPrefs::SetInt(SaveKeys::CountShowRate, v);
}

int SaveData::CountWinRate() {
    return PlayerPrefs::GetInt(SaveKeys::CountWinRate, 0);
}
void SaveData::SetCountWinRate(int v) {
    PlayerPrefs::SetInt(SaveKeys::CountWinRate, v);
}

bool SaveData::Sound() {
    return gLaunch.sound;
}
void SaveData::SetSound(bool v) {
    gLaunch.sound = v;
}
bool SaveData::Vibrate() {
    return gLaunch.vibrate;
}
void SaveData::SetVibrate(bool v) {
    gLaunch.vibrate = v;
}
int SaveData::ValueEffect() {
    return gLaunch.valueEffect;
}
void SaveData::SetValueEffect(int v) {
    gLaunch.valueEffect = v;
}
EffectType SaveData::EffectType() {
    return gLaunch.effectType;
}
void SaveData::SetEffectType(::EffectType v) {
    gLaunch.effectType = v;
}
int SaveData::CountUnlockRegular() {
    return gLaunch.countUnlockRegular;
}
void SaveData::SetCountUnlockRegular(int v) {
    gLaunch.countUnlockRegular = v;
}
int SaveData::CountGetGemAds() {
    return gLaunch.countGetGemAds;
}
void SaveData::SetCountGetGemAds(int v) {
    gLaunch.countGetGemAds = v;
}

void SaveData::ResetLaunchValues() {
    gLaunch = LaunchValues{};
    levelBonus = 10;
}

SkinSoftData* SaveData::Skins() {
    return gSkins.get();
}
MissionSoftData* SaveData::MissionSoftData() {
    return gMissions.get();
}

namespace {
// The skin operations are meaningless before the start-up load; say so instead of crashing.
SkinSoftData& RequireSkins(const char* op) {
    if (!gSkins) {
        nb::Debug::LogWarning(std::string("SaveData.") + op +
                              " before the player data was loaded; loading it now.");
        SaveData::LoadPlayerData();
    }
    return *gSkins;
}
}  // namespace

int SaveData::GetCurrentSkin() {
    return RequireSkins("GetCurrentSkin").GetCurrentSkin();
}
bool SaveData::SkinOwned(int skinId) {
    return RequireSkins("SkinOwned").SkinOwned(skinId);
}
bool SaveData::BuySkin(int skinId) {
    return RequireSkins("BuySkin").BuySkin(skinId);
}
bool SaveData::SetCurrentSkin(int skinId) {
    return RequireSkins("SetCurrentSkin").SetCurrentSkin(skinId);
}

int SaveData::GetPremiumSkinAds(int skinId) {
    return PlayerPrefs::GetInt(SaveKeys::Premium(skinId), 0);
}
void SaveData::SetPremiumSkinAds(int skinId, int value) {
    PlayerPrefs::SetInt(SaveKeys::Premium(skinId), value);
}

void SaveData::ApplySkinEffect(int /*skinId*/) {
    // The skin catalogue ("Data/SkinData") is not loaded by this build yet; until it is, every
    // skin plays as a standard one and the per-launch defaults stand.
}

void SaveData::SavePlayerData() {
    if (gSkins) PlayerPrefs::SetString(SaveKeys::Skins, gSkins->ToJson());
}

void SaveData::LoadPlayerData() {
    const std::string text = PlayerPrefs::GetString(SaveKeys::Skins, "");
    if (text.empty()) {
        gSkins = std::make_unique<SkinSoftData>(0);
        return;
    }
    try {
        gSkins = std::make_unique<SkinSoftData>(SkinSoftData::FromJson(text));
    } catch (const std::exception& e) {
        // Keep the unreadable text where a later save cannot overwrite it, so no purchase is lost
        // for good, and play on with a new record.
        PlayerPrefs::SetString(std::string(SaveKeys::Skins) + ".unreadable", text);
        nb::Debug::LogError(std::string("The saved skins (\"SD\") could not be read (") + e.what() +
                            "); kept as \"SD.unreadable\", starting from skin 0.");
        gSkins = std::make_unique<SkinSoftData>(0);
    }
}

void SaveData::SaveMissionData() {
    if (!gMissions || !gMissions->HasMissions()) return;
    PlayerPrefs::SetString(SaveKeys::Missions, gMissions->ToJson());
    gMissions->SaveCurrentMission();
}

void SaveData::LoadMissionData() {
    const std::string text = PlayerPrefs::GetString(SaveKeys::Missions, "");
    if (text.empty()) {
        gMissions = std::make_unique<::MissionSoftData>();
        return;
    }
    gMissions = std::make_unique<::MissionSoftData>(::MissionSoftData::FromJson(text));
    gMissions->LoadCurrentMission();
}

void SaveData::LoadAll() {
    LoadPlayerData();
    LoadMissionData();
    ApplySkinEffect(gSkins->GetCurrentSkin());
}

void SaveData::UnloadRecords() {
    gSkins.reset();
    gMissions.reset();
}
