/*
 * Holds the worn skin cs and the owned skins lss, and turns them to and from JSON. FromJson
 * repairs a record of the wrong shape so that the worn skin is owned in the result; BuySkin and
 * SetCurrentSkin change the record and then save through SaveData.
 */
#include "game/data/SkinSoftData.h"

#include <algorithm>

#include "engine/assets/Json.h"
#include "game/data/SaveData.h"

SkinSoftData::SkinSoftData(int skinId) : cs(skinId), lss{skinId} {}

SkinSoftData SkinSoftData::FromJson(const std::string& text, int skinCount, bool* wellFormed) {
    nlohmann::json j = nlohmann::json::parse(text);  // throws on text that is not JSON
    bool exact = j.is_object();
    SkinSoftData d(0);
    // The constructor put skin 0 in the list; left there, a stored 0 would count as a duplicate.
    d.lss.clear();
    int worn = -1;
    if (j.is_object()) {
        auto cs = j.find("cs");
        if (cs != j.end() && cs->is_number_integer())
            worn = cs->get<int>();
        else
            exact = false;
        auto lss = j.find("lss");
        if (lss != j.end() && lss->is_array()) {
            for (const auto& v : *lss) {
                const bool known =
                    v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() < skinCount;
                if (!known || d.SkinOwned(v.get<int>())) {
                    exact = false;
                    continue;
                }
                d.lss.push_back(v.get<int>());
            }
        } else {
            exact = false;
        }
    }
    // Checked after the list is read, as the worn skin must be owned. With skinCount 5, cs 7 and
    // lss [2,2,9] give cs 0 and lss [0,2], and wellFormed is false.
    if (worn >= 0 && d.SkinOwned(worn)) {
        d.cs = worn;
    } else {
        exact = false;
        d.cs = 0;
        if (!d.SkinOwned(0)) d.lss.insert(d.lss.begin(), 0);
    }
    if (wellFormed) *wellFormed = exact;
    return d;
}

std::string SkinSoftData::ToJson() const {
    nlohmann::ordered_json j;
    j["cs"] = cs;
    j["lss"] = lss;
    j["listAdsWatch"] = nlohmann::ordered_json::array();
    return j.dump();
}

bool SkinSoftData::SkinOwned(int skinId) const {
    return std::find(lss.begin(), lss.end(), skinId) != lss.end();
}

bool SkinSoftData::BuySkin(int skinId) {
    if (SkinOwned(skinId)) return false;
    lss.push_back(skinId);
    SaveData::SavePlayerData();
    return true;
}

// An id that is not owned changes nothing. cs is set before the save, which writes it.
bool SkinSoftData::SetCurrentSkin(int skinId) {
    if (!SkinOwned(skinId)) return false;
    cs = skinId;
    SaveData::ApplySkinEffect(skinId);
    SaveData::SavePlayerData();
    return true;
}
