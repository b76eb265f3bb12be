// The one door to everything that outlives a launch, over the engine's preference store.
//
// Stored properties read the store on every get and write it at once on every set;
// nothing is cached. Per-launch values live in memory only and start from their defaults
// at every launch. The skin and mission records exist from LoadPlayerData /
// LoadMissionData on (the mission controller runs both at start-up).
#pragma once

#include <memory>

#include "engine/render/Sprite.h"
#include "game/data/EffectType.h"
#include "game/data/MissionSoftData.h"
#include "game/data/SaveKeys.h"
#include "game/data/SkinSoftData.h"

class SaveData {
public:
    SaveData() = delete;

    // Valid ranges of the stored counters. A value read from the store outside its range (a
    // damaged store, another program's write) is brought into it, with a warning; a value set
    // outside it is stored at the nearest end. The upper ends leave room for any amount a level
    // adds, so arithmetic on a value read here cannot overflow.
    static constexpr int kMaxLevel = 100'000'000;
    static constexpr int kMaxCount = 1'000'000'000;  // gems, keys, prompt counters
    // The int under key, default when absent, brought into [lo, hi] with a warning.
    static int StoredInt(const char* key, int defaultValue, int lo, int hi);
    // a + b, held at the ends of the int range instead of overflowing.
    static int SaturatingAdd(int a, int b);

    // ---- stored ----
    static int LevelUnlocked();
    static void SetLevelUnlocked(int v);
    static int Gem();
    // Stores the balance, then dispatches EventKey::GemChange with it (also when unchanged).
    static void SetGem(int v);
    static int Key();
    static void SetKey(int v);
    static bool HasRateUs();  // stored value > 0
    static void SetHasRateUs(bool v);
    static int CountShowRate();
    static void SetCountShowRate(int v);
    static int CountWinRate();
    static void SetCountWinRate(int v);

    // ---- per launch ----
    static bool Sound();
    static void SetSound(bool v);
    static bool Vibrate();
    static void SetVibrate(bool v);
    static int ValueEffect();  // percent
    static void SetValueEffect(int v);
    static ::EffectType EffectType();
    static void SetEffectType(::EffectType v);
    static int CountUnlockRegular();  // the random regular unlock costs this × 5000 gems
    static void SetCountUnlockRegular(int v);
    static int CountGetGemAds();  // the shop's rewarded ad grants this × 250 gems
    static void SetCountGetGemAds(int v);
    // Level asset pick for every tenth level index above 50; steps 10, 20, 30, 10, ...
    static int levelBonus;
    // Puts every per-launch value back to its default, as a new launch does.
    static void ResetLaunchValues();

    // ---- records (null before their load) ----
    static SkinSoftData* Skins();
    static ::MissionSoftData* MissionSoftData();

    // ---- skins ----
    static int GetCurrentSkin();
    static bool SkinOwned(int skinId);
    static bool BuySkin(int skinId);
    static bool SetCurrentSkin(int skinId);
    static int GetPremiumSkinAds(int skinId);
    static void SetPremiumSkinAds(int skinId, int value);
    // Takes ValueEffect and EffectType from the skin catalogue entry at `skinId`.
    static void ApplySkinEffect(int skinId);
    // The icon of the first catalogue entry whose id is `skinId`; null when none matches.
    static std::shared_ptr<nb::Sprite> GetIconSinById(int skinId);

    // ---- persistence ----
    static void SavePlayerData();
    static void LoadPlayerData();
    static void SaveMissionData();
    static void LoadMissionData();
    // The start-up load: player data, mission data, then the worn skin's effect.
    static void LoadAll();
    // Drops the in-memory records (a fresh launch in tests).
    static void UnloadRecords();
};
