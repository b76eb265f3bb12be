#include "game/data/SkinSoftData.h"

#include <algorithm>

#include "engine/assets/Json.h"
#include "game/data/SaveData.h"

SkinSoftData::SkinSoftData(int skinId) : cs(skinId), lss{skinId} {}

SkinSoftData SkinSoftData::FromJson(const std::string& text) {
    nlohmann::json j = nlohmann::json::parse(text);  // throws on text that is not JSON
    SkinSoftData d(0);
    d.lss.clear();
    if (j.is_object()) {
        if (j.contains("cs") && j["cs"].is_number_integer()) d.cs = j["cs"].get<int>();
        if (j.contains("lss") && j["lss"].is_array())
            for (auto& v : j["lss"])
                if (v.is_number_integer() && !d.SkinOwned(v.get<int>())) d.lss.push_back(v.get<int>());
    }
    if (!d.SkinOwned(d.cs)) d.lss.insert(d.lss.begin(), d.cs);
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

bool SkinSoftData::SetCurrentSkin(int skinId) {
    if (!SkinOwned(skinId)) return false;
    cs = skinId;
    SaveData::ApplySkinEffect(skinId);
    SaveData::SavePlayerData();
    return true;
}
