// Builds the revenue and placement events for the two analytics services. Main thread (the
// ad adapters call it from actions already moved there; ReportCustomEvent moves itself).
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "game/ads/AdImpressionData.h"
#include "game/ads/AdTypes.h"

enum class AnalyticsType { Extras = 0, GameData = 1 };

// What a MAX revenue callback carries.
struct MaxAdInfo {
    std::string AdUnitIdentifier;
    std::string NetworkName;
    double Revenue = 0;
};

// A paid event of AdMob: micro-units and an ISO currency code.
struct AdValue {
    int64_t Value = 0;
    std::string CurrencyCode;
};

class AnalyticsManager {
public:
    AnalyticsManager() = delete;

    // The placement of the latest rewarded or interstitial request.
    static inline std::vector<std::string> PlacementName;

    static void ReportRevenue_Admob(const AdValue& value, const AdImpressionData& data);
    static void ReportRevenue_Applovin(const MaxAdInfo& info, AdFormat format);
    static void ReportPlacementEvent(AdNetwork network, AdFormat format);
    static void ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& data);

    struct Texts {
        std::string json;          // nested JSON of the entries
        std::string designSuffix;  // ":a:b"
        std::string appSuffix;     // "_a_b"
    };
    static Texts FormatEvents(const std::vector<std::string>& data);
    static std::string GetJsonFromParams(const std::vector<std::string>& data);
    // True for an empty list or one of more than four entries.
    static bool IsNullOrEmpty(const std::vector<std::string>& data);

private:
    static inline std::ostringstream stringBuilder;
};
