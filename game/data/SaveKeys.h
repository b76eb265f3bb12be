// Every key of the preference store, exactly as stored (case-sensitive). Changing one
// loses the players' saved value under it.
#pragma once

#include <string>

struct SaveKeys {
    static constexpr const char* LevelUnlocked = "levelUnlocked";
    static constexpr const char* Gem = "Gem";
    static constexpr const char* Key = "Key";
    static constexpr const char* HasRate = "HasRate";
    static constexpr const char* CountShowRate = "counShowRate";
    static constexpr const char* CountWinRate = "counWinRate";
    static constexpr const char* Skins = "SD";
    static constexpr const char* SkinsKeptAside = "SD.unreadable";  // a damaged "SD", kept for support
    static constexpr const char* Missions = "MD";
    static constexpr const char* CurrentMissions = "CM";
    static constexpr const char* PremiumPrefix = "Premium";  // + skin id in decimal
    static constexpr const char* Skin = "Skin";
    static constexpr const char* CheckinDay = "checkinDay";
    static constexpr const char* TimeOpenPrize = "timeOpenPrize";
    static constexpr int TimeOpenPrizeDefault = -1;  // so the first prize box showing is number 0
    static constexpr const char* RemoveAds = "RemoveAds";
    static constexpr const char* PrivacyPolicy = "PrivacyPolicy";
    static constexpr const char* ShowAppOpen = "ShowAppOpen";  // presence only
    static constexpr const char* AdsSettings = "AdsSettings_Key";
    // The mission tier keys are the names of the MissionType values: "EliminateTargets",
    // "CollectGems", "CompleteLevels", "LoginConsecutive", "CompleteALevelNoDamage", "WatchVideo".

    static std::string Premium(int skinId) { return PremiumPrefix + std::to_string(skinId); }
};
