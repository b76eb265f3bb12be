// How the stand-in ad, analytics and remote-configuration services behave, read from the
// "services" object of <dataDir>/settings.json:
//
//   { "services": {
//       "sandbox": true,            // serve every ad offline; false: loads fail without a network
//       "seed": 7,                  // fill draws are repeatable
//       "networks": {
//         "admob":    { "initMs": 300, "initFails": false,
//                       "formats": { "rewarded": { "fill": 1.0, "latencyMs": 400, "failShow": false,
//                                                  "revenue": 0.004, "seconds": 5 } } },
//         "applovin": { ... } },
//       "analytics": { "available": true, "initMs": 200 },
//       "remoteConfig": { "file": "remote.json", "latencyMs": 300, "fails": false },
//       "maxSdkKey": "..." } }
//
// Formats: "banner", "mrec", "interstitial", "rewarded", "appopen". "fill" is the chance in
// [0, 1] that a load returns an ad; "latencyMs" the wall-clock wait of a load; "failShow" makes
// every show fail; "revenue" is what one impression pays, in US dollars; "seconds" the length
// of a full-screen ad (a rewarded ad pays its reward when it has run that long).
// "remoteConfig.file" (relative to the data folder) holds the delivered configuration, an
// object of string values ({"AdsSettings": "{...}"}); no file means an empty configuration.
#pragma once

#include <map>
#include <string>

namespace nb {

enum class AdKind { Banner, MREC, Interstitial, Rewarded, AppOpen };
const char* AdKindKey(AdKind k);  // "banner", ...

struct AdFormatSettings {
    double fill = 1.0;
    int latencyMs = 400;
    bool failShow = false;
    double revenue = 0.002;
    float seconds = 5.0f;
};

struct AdNetworkSettings {
    int initMs = 300;
    bool initFails = false;
    std::map<AdKind, AdFormatSettings> formats;
    const AdFormatSettings& Format(AdKind k) const;
};

struct ServiceSettings {
    bool sandbox = true;
    unsigned seed = 7;
    std::map<std::string, AdNetworkSettings> networks;  // by "admob" / "applovin"
    bool analyticsAvailable = true;
    int analyticsInitMs = 200;
    std::string remoteConfigFile;
    int remoteConfigLatencyMs = 300;
    bool remoteConfigFails = false;
    std::string maxSdkKey;
    std::string dataDir;  // where the analytics log and a relative remote file live

    const AdNetworkSettings& Network(const std::string& name) const;

    // The settings in force. Any thread may read a copy; Set is for the main thread (start-up,
    // tests) before the services it changes are used.
    static ServiceSettings Current();
    static void Set(const ServiceSettings& s);
    // A missing file or one without "services" keeps the defaults; a malformed one logs an
    // error naming the file and the field. Returns false then.
    static bool Load(const std::string& file, const std::string& dataDir);
    static bool Parse(const std::string& text, const std::string& file, ServiceSettings& out);
};

}  // namespace nb
