/*
 * Keeps one settings record built in layers: the field defaults, then the resource, then the text
 * stored in the preferences. ForEachField is the shared field table, so reading and writing use
 * the same keys. Outside text enters through FromJson. Save stores new text first and then applies
 * it through Load, which falls back to the resource's values when that text is bad.
 */
#include "game/ads/AdsRemoteSettings.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Analytics.h"

namespace {
// A field missing from this table is neither written to nor read from JSON; the order here is the
// order of the written keys.
template <class F>
void ForEachField(AdsRemoteSettings& s, F&& f) {
    f("GA_ReportILRD", s.GA_ReportILRD);
    f("GA_ReportEvents", s.GA_ReportEvents);
    f("FB_ReportEvents", s.FB_ReportEvents);
    f("ShowInternetPopup", s.ShowInternetPopup);
    f("ShowMediationOn2GB", s.ShowMediationOn2GB);
    f("AppOpenAfterXInterstitials", s.AppOpenAfterXInterstitials);
    f("AppOpenAfterXRewarded", s.AppOpenAfterXRewarded);
    f("NextInterstitialDelay", s.NextInterstitialDelay);
    f("AdmobBannerRefreshTime", s.AdmobBannerRefreshTime);
    f("MaxBannerRetryTime", s.MaxBannerRetryTime);
    f("MediationPings", s.MediationPings);
    f("AdmobPings", s.AdmobPings);
}

template <class T>
void ReadStrict(const nlohmann::json& j, const char* key, T& out) {
    const auto& v = j.at(key);
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) throw std::invalid_argument(std::string(key) + " must be true or false");
        out = v.get<bool>();
    } else {
        // get<int> alone would turn true into 1 and 2.5 into 2, so the type is checked first.
        if (!v.is_number_integer()) throw std::invalid_argument(std::string(key) + " must be a whole number");
        out = v.get<int>();
    }
}
}  // namespace

AdsRemoteSettings AdsRemoteSettings::FromResource() {
    AdsRemoteSettings s;
    if (auto doc = nb::Resources::LoadJson("RemoteSettings")) {
        try {
            s.FromJson(doc->dump());
        } catch (const std::exception& e) {
            nb::Debug::LogError(std::string("RemoteSettings asset: ") + e.what());
        }
    }
    // Taken after the asset is applied; with an absent or rejected asset it holds the field
    // defaults.
    s.resourceJson_ = s.ToJson();
    return s;
}

void AdsRemoteSettings::Initialize() {
    if (instance_) return;
    instance_.reset(new AdsRemoteSettings(FromResource()));
    instance_->Load();
}

AdsRemoteSettings& AdsRemoteSettings::Instance() {
    Initialize();
    return *instance_;
}

void AdsRemoteSettings::Unload() {
    instance_.reset();
}

std::string AdsRemoteSettings::ToJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    // ForEachField wants a mutable record, but this visitor only reads, so the cast changes
    // nothing.
    ForEachField(const_cast<AdsRemoteSettings&>(*this), [&](const char* k, auto& v) { j[k] = v; });
    return j.dump();
}

void AdsRemoteSettings::FromJson(const std::string& json) {
    nlohmann::json j = nlohmann::json::parse(json);  // throws on bad text
    if (!j.is_object()) throw std::invalid_argument("the settings must be a JSON object");
    // A key absent from the text keeps its current value. A throw halfway leaves *this untouched,
    // because only the copy was being filled.
    AdsRemoteSettings next = *this;  // all or nothing
    ForEachField(next, [&](const char* k, auto& v) {
        if (j.contains(k)) ReadStrict(j, k, v);
    });
    next.resourceJson_ = resourceJson_;
    *this = next;
}

void AdsRemoteSettings::Load() {
    if (nb::PlayerPrefs::HasKey(prefsKey)) {
        try {
            FromJson(nb::PlayerPrefs::GetString(prefsKey));
        } catch (const std::exception& e) {
            nb::GameAnalyticsService::NewErrorEvent("Critical",
                                                    std::string("RemoteConfig Parse : ") + e.what());
            // The failed parse left the record as it was, so the resource's values are put back
            // explicitly, then stored so that the next start reads good text.
            FromJson(resourceJson_);
            nb::PlayerPrefs::SetString(prefsKey, resourceJson_);
            nb::PlayerPrefs::Save();
        }
    } else {
        nb::PlayerPrefs::SetString(prefsKey, ToJson());
        nb::PlayerPrefs::Save();
    }
    nb::Debug::Log("Loaded RemoteSettings: \n\n" + nb::PlayerPrefs::GetString(prefsKey));
}

void AdsRemoteSettings::Save(const std::string& json) {
    nb::Debug::Log("Saved RemoteSettings: \n\n" + json);
    nb::PlayerPrefs::SetString(prefsKey, json);
    nb::PlayerPrefs::Save();
    Load();
}
