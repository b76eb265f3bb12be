/*
 * Turns ad revenue, ad placements and custom data into analytics events. Revenue reports go to the
 * app-analytics service only and are dropped until FirebaseManager reports it ready; placement and
 * custom events can go to both services, each behind its own remote setting. Their names come from
 * FormatEvents, which reuses one static string stream and so must not run on two threads at once.
 */
#include "game/ads/AnalyticsManager.h"

#include <nlohmann/json.hpp>

#include "engine/services/Analytics.h"
#include "game/ads/AdsRemoteSettings.h"
#include "game/ads/FirebaseManager.h"
#include "game/ads/ThreadDispatcher.h"

namespace {
const char* AnalyticsTypeName(AnalyticsType t) {
    return t == AnalyticsType::GameData ? "GameData" : "Extras";
}
}  // namespace

bool AnalyticsManager::IsNullOrEmpty(const std::vector<std::string>& data) {
    // A list of more than four entries counts as unusable too: the reports drop it whole rather
    // than shorten it.
    return data.empty() || data.size() > 4;
}

// For the entries a, b, c the texts are {"a":{"b":"c"}}, :a:b:c and _a_b_c. A single entry gives
// just a quoted string as its JSON, and an empty list gives three empty texts.
AnalyticsManager::Texts AnalyticsManager::FormatEvents(const std::vector<std::string>& data) {
    Texts t;
    const size_t n = data.size();
    stringBuilder.str("");
    for (size_t i = 0; i < n; ++i) {
        // Entries are written as they stand; a quote inside one is escaped so the text stays JSON.
        std::string quoted = nlohmann::json(data[i]).dump();
        if (i + 1 < n)
            stringBuilder << "{" << quoted << ":";
        else
            stringBuilder << quoted;
    }
    // Every entry but the last opened one brace, so n - 1 are closed. Counting from 1 avoids
    // computing n - 1, which would wrap around for an empty list.
    for (size_t i = 1; i < n; ++i) stringBuilder << "}";
    t.json = stringBuilder.str();
    stringBuilder.str("");
    for (auto& d : data) stringBuilder << ":" << d;
    t.designSuffix = stringBuilder.str();
    stringBuilder.str("");
    for (auto& d : data) stringBuilder << "_" << d;
    t.appSuffix = stringBuilder.str();
    stringBuilder.str("");
    return t;
}

std::string AnalyticsManager::GetJsonFromParams(const std::vector<std::string>& data) {
    return FormatEvents(data).json;
}

void AnalyticsManager::ReportRevenue_Admob(const AdValue& value, const AdImpressionData& data) {
    if (!FirebaseManager::hasInitialized) return;
    const char* format = AdFormatName(data.Format);
    // The value arrives in micro-units: 2500000 becomes 2.5.
    float amount = static_cast<float>(value.Value) / 1000000.0f;  // single precision, sent as a double
    nlohmann::ordered_json p;
    p["ad_platform"] = "Admob";
    p["ad_source"] = "Simple Admob";
    p["ad_unit_name"] = std::string(format) + "(" + std::to_string(data.Index) + ")_" + data.AdUnit;
    p["ad_format"] = std::string("Admob_") + format;
    p["value"] = static_cast<double>(amount);
    p["currency"] = value.CurrencyCode;
    nb::AppAnalyticsService::LogEvent("ad_impression", p);
}

void AnalyticsManager::ReportRevenue_Applovin(const MaxAdInfo& info, AdFormat format) {
    if (!FirebaseManager::hasInitialized) return;
    const char* name = AdFormatName(format);
    nlohmann::ordered_json p;
    p["ad_platform"] = "AppLovin";
    p["ad_source"] = info.NetworkName;
    p["ad_unit_name"] = std::string(name) + "_" + info.AdUnitIdentifier;
    p["ad_format"] = std::string("Applovin_") + name;
    // Passed on undivided, unlike AdMob's micro-units.
    p["value"] = info.Revenue;
    p["currency"] = "USD";
    nb::AppAnalyticsService::LogEvent("ad_impression", p);
}

void AnalyticsManager::ReportPlacementEvent(AdNetwork, AdFormat format) {
    if (IsNullOrEmpty(PlacementName)) return;
    Texts t = FormatEvents(PlacementName);
    const AdsRemoteSettings& s = AdsRemoteSettings::Instance();
    const std::string name = AdFormatName(format);
    if (s.GA_ReportEvents) nb::GameAnalyticsService::NewDesignEvent("Placements:" + name + t.designSuffix);
    if (FirebaseManager::hasInitialized && s.FB_ReportEvents)
        nb::AppAnalyticsService::LogEvent("Placements_" + name + t.appSuffix);
}

void AnalyticsManager::ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& data) {
    if (IsNullOrEmpty(data)) return;
    // The list is captured by value because the action may run after the caller's vector is gone.
    // The settings and the ready flag are read when the action runs, not when it is queued.
    ThreadDispatcher::Enqueue([type, data] {
        Texts t = FormatEvents(data);
        const AdsRemoteSettings& s = AdsRemoteSettings::Instance();
        if (s.GA_ReportEvents)
            nb::GameAnalyticsService::NewDesignEvent(AnalyticsTypeName(type) + t.designSuffix);
        if (FirebaseManager::hasInitialized && s.FB_ReportEvents)
            nb::AppAnalyticsService::LogEvent(AnalyticsTypeName(type) + t.appSuffix);
    });
}
