/*
 * Joins three kinds of state behind static calls: values kept in PlayerPrefs, launch values in
 * gLaunch, and the skin and mission records in gSkins and gMissions. Ranged counters pass through
 * StoredInt on reading and StoreClamped on writing. The skin calls go through RequireSkins, which
 * loads the record if it is absent, and the record itself calls back into SavePlayerData and
 * ApplySkinEffect when it changes. LoadAll brings up the records first and then sets the worn
 * skin's effect in gLaunch, since the effect is not stored but derived from the catalogue.
 */
#include "game/data/SaveData.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/StateDump.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventKey.h"
#include "game/data/PlayerSkin.h"
#include "game/data/ResourcesData.h"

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

namespace {
// Keys whose out-of-range value was reported, with that value: one warning per bad value,
// not one per read (the HUD reads every frame).
std::map<std::string, int>& Reported() {
    static std::map<std::string, int> reported;
    return reported;
}

// Warns on each bad write, with no memory of earlier ones, unlike StoredInt.
void StoreClamped(const char* key, int v, int lo, int hi) {
    if (v < lo || v > hi) {
        int held = std::clamp(v, lo, hi);
        nb::Debug::LogWarning(std::string("SaveData: ") + key + " " + std::to_string(v) +
                              " is out of range; storing " + std::to_string(held));
        v = held;
    }
    PlayerPrefs::SetInt(key, v);
}
}  // namespace

// The store keeps a bad value until the next set, so reads keep meeting it. With Gem stored as -5,
// the first read warns and returns 0, later reads return 0 silently, and a change to -7 warns
// again.
int SaveData::StoredInt(const char* key, int defaultValue, int lo, int hi) {
    int v = PlayerPrefs::GetInt(key, defaultValue);
    if (v >= lo && v <= hi) return v;
    int held = std::clamp(v, lo, hi);
    auto [it, fresh] = Reported().try_emplace(key, v);
    if (fresh || it->second != v) {
        it->second = v;
        nb::Debug::LogWarning(std::string("SaveData: stored ") + key + " " + std::to_string(v) +
                              " is out of range; using " + std::to_string(held));
    }
    return held;
}

int SaveData::SaturatingAdd(int a, int b) {
    int sum;
    // Two ints can overflow only when their signs agree, so b's sign alone tells which end was
    // passed: INT_MAX + 1 gives INT_MAX, INT_MIN + -1 gives INT_MIN.
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT_MAX : INT_MIN;
    return sum;
}

int SaveData::LevelUnlocked() {
    return StoredInt(SaveKeys::LevelUnlocked, 0, 0, kMaxLevel);
}
void SaveData::SetLevelUnlocked(int v) {
    StoreClamped(SaveKeys::LevelUnlocked, v, 0, kMaxLevel);
}

int SaveData::Gem() {
    return StoredInt(SaveKeys::Gem, 0, 0, kMaxCount);
}
void SaveData::SetGem(int v) {
    StoreClamped(SaveKeys::Gem, v, 0, kMaxCount);
    // Sent after the store, so a listener that reads Gem() sees the new balance, and clamped the
    // same way, so SetGem(-20) stores 0 and announces 0.
    EventDispatcher::Instance()->Dispatch(EventKey::GemChange{std::clamp(v, 0, kMaxCount)});
}

int SaveData::Key() {
    return StoredInt(SaveKeys::Key, 0, 0, kMaxCount);
}
void SaveData::SetKey(int v) {
    StoreClamped(SaveKeys::Key, v, 0, kMaxCount);
}

bool SaveData::HasRateUs() {
    return PlayerPrefs::GetInt(SaveKeys::HasRate, 0) > 0;
}
void SaveData::SetHasRateUs(bool v) {
    PlayerPrefs::SetInt(SaveKeys::HasRate, v ? 1 : 0);
}

int SaveData::CountShowRate() {
    return StoredInt(SaveKeys::CountShowRate, 0, 0, kMaxCount);
}
void SaveData::SetCountShowRate(int v) {
    StoreClamped(SaveKeys::CountShowRate, v, 0, kMaxCount);
}

int SaveData::CountWinRate() {
    return StoredInt(SaveKeys::CountWinRate, 0, 0, kMaxCount);
}
void SaveData::SetCountWinRate(int v) {
    StoreClamped(SaveKeys::CountWinRate, v, 0, kMaxCount);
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
// Inside the class scope the plain name means the getter, so the parameter type needs the leading
// ::.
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
    // levelBonus sits outside LaunchValues, so it is reset by itself; keep this 10 equal to its
    // definition above.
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
        // LoadPlayerData sets gSkins on each of its paths, also for a damaged record, so the
        // dereference below has a record.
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

void SaveData::ApplySkinEffect(int skinId) {
    auto catalogue = ResourcesData::SkinCatalogue();
    const SkinsData* entry = catalogue ? catalogue->At(skinId) : nullptr;
    if (!entry) {
        // Worn ids come from the catalogue, so this only happens with a broken catalogue asset;
        // the character then plays without an effect rather than with a stale one.
        nb::Debug::LogError("SaveData: skin " + std::to_string(skinId) +
                            " is not in the skin catalogue; no effect.");
        SetValueEffect(0);
        SetEffectType(::EffectType::Standard);
        return;
    }
    SetValueEffect(entry->valueEffect);
    SetEffectType(entry->effectType);
}

// Matches the id field, while ApplySkinEffect looks up by position; the two agree as long as the
// catalogue's ids are in order.
std::shared_ptr<nb::Sprite> SaveData::GetIconSinById(int skinId) {
    auto catalogue = ResourcesData::SkinCatalogue();
    if (!catalogue) return nullptr;
    for (const SkinsData& s : catalogue->skinDatas)
        if (s.id == skinId) return s.icon.asset;
    return nullptr;
}

// Does nothing before the load, so an absent record cannot overwrite the stored one.
void SaveData::SavePlayerData() {
    if (gSkins) PlayerPrefs::SetString(SaveKeys::Skins, gSkins->ToJson());
}

void SaveData::LoadPlayerData() {
    const std::string text = PlayerPrefs::GetString(SaveKeys::Skins, "");
    if (text.empty()) {
        // No text means a new player: skin 0 is owned and worn, and nothing is written until a
        // later save.
        gSkins = std::make_unique<SkinSoftData>(0);
        return;
    }
    auto catalogue = ResourcesData::SkinCatalogue();
    // Without a catalogue no id can be checked against it; keep every id the record holds.
    const int skinCount =
        catalogue ? static_cast<int>(catalogue->skinDatas.size()) : std::numeric_limits<int>::max();
    // A record that cannot be read, or reads with the wrong shape, is kept where a later save
    // cannot overwrite it, so nothing the player owned is lost for good.
    auto keepAside = [&](const std::string& why) {
        PlayerPrefs::SetString(SaveKeys::SkinsKeptAside, text);
        nb::Debug::LogError("The saved skins (\"SD\") " + why + "; the text is kept as \"" +
                            SaveKeys::SkinsKeptAside + "\".");
    };
    try {
        bool wellFormed = true;
        // FromJson throws on text that is not JSON, before gSkins is assigned; on a wrong shape it
        // returns a repaired record and clears wellFormed. gSkins is assigned before keepAside
        // because the message prints the repaired record.
        gSkins = std::make_unique<SkinSoftData>(SkinSoftData::FromJson(text, skinCount, &wellFormed));
        if (!wellFormed) keepAside("had the wrong shape and were repaired to " + gSkins->ToJson());
    } catch (const std::exception& e) {
        keepAside(std::string("could not be read (") + e.what() + "); starting from skin 0");
        gSkins = std::make_unique<SkinSoftData>(0);
    }
}

void SaveData::SaveMissionData() {
    // A record without missions is not written, so with no usable catalogue this leaves the stored
    // MD and CM as they were.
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
    // Progress is restored into the slots that MD just named, so FromJson has to come first; the
    // fresh record above skips this step.
    gMissions->LoadCurrentMission();
}

void SaveData::LoadAll() {
    LoadPlayerData();
    LoadMissionData();
    // The effect needs the worn id, so LoadPlayerData must have filled gSkins before this line
    // dereferences it.
    ApplySkinEffect(gSkins->GetCurrentSkin());
    // The lambda captures nothing and reads the globals when it is called, so it must allow for
    // UnloadRecords having cleared gSkins; it then reports an empty object.
    nb::StateDump::AddReporter("Skins", [] {
        nb::Json j = nb::Json::object();
        if (!gSkins) return j;
        j["owned"] = gSkins->listSkins();
        j["worn"] = gSkins->GetCurrentSkin();
        j["effectType"] = EffectTypeName(gLaunch.effectType);
        j["valueEffect"] = gLaunch.valueEffect;
        // The picture the in-level character was dressed in, while a level is loaded.
        if (PlayerSkin* dressed = nb::FindObjectOfType<PlayerSkin>())
            if (dressed->spriteRenderer) j["character"] = dressed->spriteRenderer->sprite.path;
        return j;
    });
}

void SaveData::UnloadRecords() {
    gSkins.reset();
    gMissions.reset();
}
