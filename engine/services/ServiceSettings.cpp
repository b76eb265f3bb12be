/*
 * Turns the services object of a JSON settings file into a ServiceSettings value and keeps one
 * process-wide copy of it behind a mutex. Load reads the file, Parse fills a local value field by
 * field over the defaults, and Set then swaps the whole value in, so a concurrent Current sees
 * either the old settings or the new ones. Lookups by network and ad kind fall back to shared
 * default objects, so callers need no check for a missing entry.
 */
#include "engine/services/ServiceSettings.h"

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace nb {

namespace {
std::mutex gLock;
// Allocated once and never deleted, so threads still running during static destruction can go on
// using it. Callers must hold gLock while they touch the result.
ServiceSettings& Stored() {
    static ServiceSettings* s = new ServiceSettings();
    return *s;
}

// The formats Parse looks for. A kind left out here is never read from the file, and a format key
// in the file that matches none of these is ignored.
constexpr AdKind kKinds[] = {AdKind::Banner, AdKind::MREC, AdKind::Interstitial, AdKind::Rewarded,
                             AdKind::AppOpen};

// Reads one optional field. An absent key leaves `out` at its default and counts as success; a
// value that cannot convert returns false and puts its full path in `bad`. With `where`
// "services.networks.admob", an "initMs" holding the string "abc" gives
// "services.networks.admob.initMs".
template <class T>
bool Read(const nlohmann::json& o, const char* key, T& out, const std::string& where, std::string& bad) {
    if (!o.contains(key)) return true;
    try {
        out = o.at(key).get<T>();
        return true;
    } catch (const std::exception&) {
        bad = where + "." + key;
        return false;
    }
}
}  // namespace

// These strings are the JSON keys under "formats", so changing one changes the file format.
const char* AdKindKey(AdKind k) {
    switch (k) {
        case AdKind::Banner:
            return "banner";
        case AdKind::MREC:
            return "mrec";
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Rewarded:
            return "rewarded";
        case AdKind::AppOpen:
            return "appopen";
    }
    return "?";
}

// The reference points either to a static default or into this object's map, so it must not
// outlive the settings it came from, such as a temporary returned by Current.
const AdFormatSettings& AdNetworkSettings::Format(AdKind k) const {
    static const AdFormatSettings kDefault;
    auto it = formats.find(k);
    return it == formats.end() ? kDefault : it->second;
}

const AdNetworkSettings& ServiceSettings::Network(const std::string& name) const {
    static const AdNetworkSettings kDefault;
    auto it = networks.find(name);
    return it == networks.end() ? kDefault : it->second;
}

// Returns a copy made under the lock, so the caller can keep reading it while another thread calls
// Set.
ServiceSettings ServiceSettings::Current() {
    std::lock_guard<std::mutex> g(gLock);
    return Stored();
}

void ServiceSettings::Set(const ServiceSettings& s) {
    std::lock_guard<std::mutex> g(gLock);
    Stored() = s;
}

// A file that cannot be opened is not an error: the defaults are stored and the result is true. An
// existing but empty file does fail, because empty text is not valid JSON.
bool ServiceSettings::Load(const std::string& file, const std::string& dataDir) {
    ServiceSettings s;
    s.dataDir = dataDir;
    std::ifstream in(file);
    bool ok = true;
    if (in) {
        std::stringstream ss;
        ss << in.rdbuf();
        ok = Parse(ss.str(), file, s);
    }
    s.dataDir = dataDir;
    // Stored even when Parse failed, so the fields read before the failure take effect along with
    // the defaults for the others.
    Set(s);
    return ok;
}

// Writes only the fields it finds, so `out` should come in holding the defaults. It does not touch
// the stored settings.
bool ServiceSettings::Parse(const std::string& text, const std::string& file, ServiceSettings& out) {
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // check catches.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Debug::LogError(file + ": not a JSON object; the stand-in services keep their defaults");
        return false;
    }
    if (!doc.contains("services")) return true;
    const auto& sv = doc["services"];
    if (!sv.is_object()) {
        Debug::LogError(file + ": services must be an object");
        return false;
    }
    std::string bad;
    // The chain stops at the first field of the wrong type, so `bad` names exactly that one.
    bool ok = Read(sv, "sandbox", out.sandbox, "services", bad) &&
              Read(sv, "seed", out.seed, "services", bad) &&
              Read(sv, "maxSdkKey", out.maxSdkKey, "services", bad);
    if (ok && sv.contains("networks") && sv["networks"].is_object()) {
        for (auto& [net, cfg] : sv["networks"].items()) {
            if (!cfg.is_object()) continue;
            // Creates the entry with default values, so a network given as an empty object is
            // still listed.
            AdNetworkSettings& n = out.networks[net];
            std::string where = "services.networks." + net;
            ok = ok && Read(cfg, "initMs", n.initMs, where, bad) &&
                 Read(cfg, "initFails", n.initFails, where, bad);
            if (!ok || !cfg.contains("formats") || !cfg["formats"].is_object()) continue;
            for (AdKind k : kKinds) {
                const char* key = AdKindKey(k);
                if (!cfg["formats"].contains(key)) continue;
                const auto& f = cfg["formats"][key];
                // Starts from the defaults for each format, so {"fill": 0.5} changes the fill and
                // keeps a latency of 400 ms. A format value that is not an object contains no keys
                // and yields plain defaults.
                AdFormatSettings fs;
                std::string w = where + ".formats." + key;
                ok = ok && Read(f, "fill", fs.fill, w, bad) && Read(f, "latencyMs", fs.latencyMs, w, bad) &&
                     Read(f, "failShow", fs.failShow, w, bad) && Read(f, "revenue", fs.revenue, w, bad) &&
                     Read(f, "seconds", fs.seconds, w, bad);
                n.formats[k] = fs;
            }
        }
    }
    if (ok && sv.contains("analytics") && sv["analytics"].is_object()) {
        const auto& a = sv["analytics"];
        ok = Read(a, "available", out.analyticsAvailable, "services.analytics", bad) &&
             Read(a, "initMs", out.analyticsInitMs, "services.analytics", bad);
    }
    if (ok && sv.contains("remoteConfig") && sv["remoteConfig"].is_object()) {
        const auto& r = sv["remoteConfig"];
        ok = Read(r, "file", out.remoteConfigFile, "services.remoteConfig", bad) &&
             Read(r, "latencyMs", out.remoteConfigLatencyMs, "services.remoteConfig", bad) &&
             Read(r, "fails", out.remoteConfigFails, "services.remoteConfig", bad);
    }
    if (!ok)
        Debug::LogError(file + ": " + bad + " has the wrong type; the rest of the services settings apply");
    return ok;
}

}  // namespace nb
