// Stand-ins for the two analytics services and the remote-configuration service.
//
// Every event either analytics service receives is appended as one JSON line to
// <dataDir>/analytics.jsonl, and the newest kKeptEvents stay in memory (tests read Events()):
//   {"t":12.5,"service":"app","kind":"event","name":"ad_impression","params":{...}}
// "service" is "app" (the app-analytics service: named events with parameters) or "game" (the
// game-analytics service: design events, error events, exception logs, impression listeners).
// All calls are safe from any thread.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace nb {

struct AnalyticsRecord {
    std::string service;  // "app" | "game"
    std::string kind;     // "event", "design", "error", "exception", "listen", "init", "collection"
    std::string name;
    nlohmann::ordered_json params;
};

class AnalyticsLog {
public:
    // A session of hundreds of levels sends thousands of events; the file has them all.
    static constexpr size_t kKeptEvents = 256;
    static void Record(AnalyticsRecord r);
    static std::vector<AnalyticsRecord> Events();  // oldest first
    static std::vector<AnalyticsRecord> Events(const std::string& service, const std::string& kind);
    // Forgets the in-memory copy (the file keeps its lines).
    static void Clear();
    // The file in use (under ServiceSettings::dataDir); empty when there is no data folder.
    static std::string FilePath();
};

// The app-analytics service.
class AppAnalyticsService {
public:
    // Worker thread: the status of the dependency check, "available" or "unavailable".
    static void CheckAndFixDependenciesAsync(std::function<void(const std::string& status)> done);
    static void SetAnalyticsCollectionEnabled(bool enabled);
    // Dropped (with nothing recorded) until collection is enabled.
    static void LogEvent(const std::string& name,
                         const nlohmann::ordered_json& params = nlohmann::ordered_json::object());
    static void Reset();
};

// The game-analytics service.
class GameAnalyticsService {
public:
    static void Initialize();
    static bool initialized();
    static void NewDesignEvent(const std::string& eventName);
    static void NewErrorEvent(const std::string& severity, const std::string& message);
    // Its log handler: an exception entry with its stack trace.
    static void LogException(const std::string& message, const std::string& stackTrace);
    // Impression-level revenue listeners.
    static void ListenAdmobImpression(const std::string& adUnit, const std::string& format);
    static void ListenMaxImpressions();
    static void Reset();
};

// The remote-configuration service. Fetches the document named by ServiceSettings on its own
// thread and reports to every subscriber.
class RemoteConfigService {
public:
    using FetchCompleted = std::function<void(const std::string& status, const nlohmann::json& appConfig)>;
    static int AddFetchCompleted(FetchCompleted fn);
    static void RemoveFetchCompleted(int id);
    // status "success" with the configuration's string values, or "failure" with an empty object.
    static void FetchConfigs(const nlohmann::json& userAttributes, const nlohmann::json& appAttributes);
    static void Reset();
    // Blocks until a pending fetch has reported (tests).
    static void Drain();
};

}  // namespace nb
