// The remotely tunable ads settings. Loaded from the resource "RemoteSettings", then
// overwritten from the preference string "AdsSettings_Key" (one JSON object of the twelve
// fields below, in this order); the remote-configuration service delivers the same shape.
#pragma once

#include <memory>
#include <string>

class AdsRemoteSettings {
public:
    static constexpr const char* prefsKey = "AdsSettings_Key";

    bool GA_ReportILRD = true;
    bool GA_ReportEvents = false;
    bool FB_ReportEvents = false;
    bool ShowInternetPopup = true;
    bool ShowMediationOn2GB = false;
    int AppOpenAfterXInterstitials = 3;
    int AppOpenAfterXRewarded = 3;
    int NextInterstitialDelay = 5;    // seconds
    int AdmobBannerRefreshTime = -1;  // seconds; negative: never
    int MaxBannerRetryTime = 30;      // seconds
    int MediationPings = 250;         // ms
    int AdmobPings = 600;             // ms

    // Loads the record once (resource, then the stored JSON).
    static void Initialize();
    static AdsRemoteSettings& Instance();
    // Forgets the loaded record (tests; the next Instance loads again).
    static void Unload();

    // Reads the stored JSON over the record, or stores the resource's values when there is
    // none or it cannot be read.
    void Load();
    // Stores `json` as the settings and applies it.
    void Save(const std::string& json);

    // Compact JSON, fields in declaration order.
    std::string ToJson() const;
    // Overwrites the fields `json` names; throws std::exception on text that is not a JSON
    // object or a value of the wrong type (nothing is changed then).
    void FromJson(const std::string& json);

private:
    AdsRemoteSettings() = default;
    static AdsRemoteSettings FromResource();
    std::string resourceJson_;  // the resource's values, restored when the stored ones are bad
    static inline std::unique_ptr<AdsRemoteSettings> instance_;
};
