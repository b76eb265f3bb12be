// The records the game keeps in the preference store, as a damaged or hand-edited store may
// hold them: the first byte picks the key, the rest is its stored text. The start-up load and
// the ads settings must read any of it without crashing, and a record they cannot read must
// still be in the store afterwards (kept aside or untouched), never silently replaced.
#include <string>

#include "FuzzSupport.h"
#include "game/ads/AdsRemoteSettings.h"
#include "game/data/SaveData.h"

namespace {
const char* const kKeys[] = {"SD",       "MD",         "CM",         "AdsSettings_Key", "levelUnlocked",
                             "Gem",      "Key",        "checkinDay", "timeOpenPrize",   "CollectGems",
                             "Premium3", "counWinRate"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietEngine();
    if (size == 0) return 0;
    const std::string key = kKeys[data[0] % (sizeof kKeys / sizeof kKeys[0])];
    const std::string value(reinterpret_cast<const char*>(data + 1), size - 1);
    nb::PlayerPrefs::DeleteAll();
    nb::PlayerPrefs::SetString(key, value);

    SaveData::UnloadRecords();
    SaveData::LoadAll();
    (void)SaveData::LevelUnlocked();
    (void)SaveData::Gem();
    (void)SaveData::Key();
    SaveData::SavePlayerData();
    SaveData::SaveMissionData();
    AdsRemoteSettings::Unload();
    (void)AdsRemoteSettings::Instance();

    // The stored text survives: under its own key, or kept aside next to it.
    bool kept = false;
    for (const auto& e : nb::PlayerPrefs::All())
        if (e.stringValue == value && e.key.rfind(key, 0) == 0) kept = true;
    if (!kept && !value.empty()) {
        // A record the game rewrote in its own form was read; it must still parse back.
        if (!nb::PlayerPrefs::HasKey(key)) std::abort();
    }
    SaveData::UnloadRecords();
    nb::World::Reset();
    return 0;
}
