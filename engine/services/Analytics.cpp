/*
 * Turns analytics calls into records and simulates fetching a remote configuration. Events from
 * both analytics services end in AnalyticsLog::Record, which appends a line to the file and keeps
 * a bounded queue in memory under one mutex. App events pass only while collection is enabled;
 * game events have no such gate. Remote configuration has its own worker, which reads a JSON file
 * and hands the result to the subscribers.
 */
#include "engine/services/Analytics.h"

#include <atomic>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/ServiceWorker.h"

namespace nb {

namespace {
struct LogState {
    std::mutex lock;
    std::deque<AnalyticsRecord> events;  // the newest kKeptEvents
    // Set when the log is first used. The steady clock keeps event times unaffected by changes to
    // the system time.
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};
LogState& L() {
    static LogState* s = new LogState();
    return *s;
}

ServiceWorker& Worker() {
    static ServiceWorker* w = new ServiceWorker("analytics");
    return *w;
}

// Atomic because these flags are read and written from different threads without a lock.
std::atomic<bool> gAppCollection{false};
std::atomic<bool> gGameInit{false};

struct RemoteState {
    std::mutex lock;
    // Ordered by id, so subscribers are called in the order they were added.
    std::map<int, RemoteConfigService::FetchCompleted> subscribers;
    int next = 1;
};
RemoteState& R() {
    static RemoteState* s = new RemoteState();
    return *s;
}
ServiceWorker& RemoteWorker() {
    static ServiceWorker* w = new ServiceWorker("remote config");
    return *w;
}
}  // namespace

std::string AnalyticsLog::FilePath() {
    std::string dir = ServiceSettings::Current().dataDir;
    return dir.empty() ? std::string() : dir + "/analytics.jsonl";
}

void AnalyticsLog::Record(AnalyticsRecord r) {
    LogState& s = L();
    std::string path = FilePath();
    std::lock_guard<std::mutex> g(s.lock);
    // Taken under the lock, so within one run the times in the file never go backwards.
    double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.start).count();
    if (!path.empty()) {
        nlohmann::ordered_json line;
        // Rounds to milliseconds: 12.3456 is written as 12.346.
        line["t"] = std::round(t * 1000) / 1000;
        line["service"] = r.service;
        line["kind"] = r.kind;
        line["name"] = r.name;
        // Records made with empty braces hold null; the file shows an empty object instead, while
        // the copy in memory stays null.
        line["params"] = r.params.is_null() ? nlohmann::ordered_json::object() : r.params;
        // Opened and closed for each record, so the line has left the stream's buffer before the
        // call returns. If opening fails, the event is still kept in memory.
        std::ofstream out(path, std::ios::app);
        if (out) out << line.dump() << "\n";
    }
    // The record is moved only after its fields have been written. One goes in and at most one
    // comes out, so the queue never stays above kKeptEvents.
    s.events.push_back(std::move(r));
    if (s.events.size() > kKeptEvents) s.events.pop_front();
}

std::vector<AnalyticsRecord> AnalyticsLog::Events() {
    std::lock_guard<std::mutex> g(L().lock);
    return {L().events.begin(), L().events.end()};
}

std::vector<AnalyticsRecord> AnalyticsLog::Events(const std::string& service, const std::string& kind) {
    std::vector<AnalyticsRecord> out;
    // Filters a snapshot. Events() takes the lock itself, so this method must not hold it.
    for (auto& e : Events())
        if (e.service == service && e.kind == kind) out.push_back(e);
    return out;
}

void AnalyticsLog::Clear() {
    std::lock_guard<std::mutex> g(L().lock);
    L().events.clear();
}

void AppAnalyticsService::CheckAndFixDependenciesAsync(std::function<void(const std::string&)> done) {
    ServiceSettings s = ServiceSettings::Current();
    Worker().Post(s.analyticsInitMs, [ok = s.analyticsAvailable, done = std::move(done)] {
        if (done) done(ok ? "available" : "unavailable");
    });
}

void AppAnalyticsService::SetAnalyticsCollectionEnabled(bool enabled) {
    gAppCollection = enabled;
    // Recorded directly rather than through LogEvent, so switching collection off is logged too.
    AnalyticsLog::Record({"app", "collection", enabled ? "enabled" : "disabled", {}});
}

void AppAnalyticsService::LogEvent(const std::string& name, const nlohmann::ordered_json& params) {
    if (!gAppCollection) return;
    AnalyticsLog::Record({"app", "event", name, params});
}

void AppAnalyticsService::Reset() {
    gAppCollection = false;
}

void GameAnalyticsService::Initialize() {
    gGameInit = true;
    AnalyticsLog::Record({"game", "init", "initialize", {}});
}

bool GameAnalyticsService::initialized() {
    return gGameInit;
}

void GameAnalyticsService::NewDesignEvent(const std::string& eventName) {
    AnalyticsLog::Record({"game", "design", eventName, {}});
}

void GameAnalyticsService::NewErrorEvent(const std::string& severity, const std::string& message) {
    // The message becomes the record's name, and the severity its parameter.
    AnalyticsLog::Record({"game", "error", message, {{"severity", severity}}});
}

void GameAnalyticsService::LogException(const std::string& message, const std::string& stackTrace) {
    AnalyticsLog::Record({"game", "exception", message, {{"stackTrace", stackTrace}}});
}

void GameAnalyticsService::ListenAdmobImpression(const std::string& adUnit, const std::string& format) {
    AnalyticsLog::Record({"game", "listen", "admob", {{"adUnit", adUnit}, {"format", format}}});
}

void GameAnalyticsService::ListenMaxImpressions() {
    AnalyticsLog::Record({"game", "listen", "max", {}});
}

void GameAnalyticsService::Reset() {
    gGameInit = false;
}

int RemoteConfigService::AddFetchCompleted(FetchCompleted fn) {
    std::lock_guard<std::mutex> g(R().lock);
    // The counter survives Reset, so an old id cannot remove a later subscriber.
    int id = R().next++;
    R().subscribers[id] = std::move(fn);
    return id;
}

void RemoteConfigService::RemoveFetchCompleted(int id) {
    std::lock_guard<std::mutex> g(R().lock);
    R().subscribers.erase(id);
}

// Both attribute arguments are ignored; the result depends on the settings and the file alone.
void RemoteConfigService::FetchConfigs(const nlohmann::json&, const nlohmann::json&) {
    ServiceSettings s = ServiceSettings::Current();
    std::string file = s.remoteConfigFile;
    // A relative name is taken from the data folder: "config.json" with "/data" gives
    // "/data/config.json". Without a data folder it is left relative to the working directory.
    if (!file.empty() && std::filesystem::path(file).is_relative() && !s.dataDir.empty())
        file = s.dataDir + "/" + file;
    RemoteWorker().Post(s.remoteConfigLatencyMs, [file, fails = s.remoteConfigFails] {
        // With no file named and no failure set, subscribers get "success" and an empty object.
        std::string status = "success";
        nlohmann::json config = nlohmann::json::object();
        if (fails) {
            status = "failure";
        } else if (!file.empty()) {
            std::ifstream in(file);
            if (!in) {
                status = "failure";
            } else {
                std::stringstream ss;
                ss << in.rdbuf();
                // Parsing with exceptions off yields a discarded value for bad JSON, so nothing is
                // thrown on the worker. Valid JSON that is not an object, such as [1, 2], also
                // counts as a failure.
                config = nlohmann::json::parse(ss.str(), nullptr, false);
                if (config.is_discarded() || !config.is_object()) {
                    status = "failure";
                    config = nlohmann::json::object();
                }
            }
        }
        // Copied under the lock and called after it, so a subscriber may add or remove
        // subscriptions. One removed after the copy still gets this result.
        std::vector<FetchCompleted> subs;
        {
            std::lock_guard<std::mutex> g(R().lock);
            for (auto& [id, fn] : R().subscribers) subs.push_back(fn);
        }
        for (auto& fn : subs) fn(status, config);
    });
}

void RemoteConfigService::Reset() {
    // Done before taking the lock, because a running fetch needs it to copy the subscribers.
    RemoteWorker().Cancel();
    RemoteWorker().Drain();
    std::lock_guard<std::mutex> g(R().lock);
    R().subscribers.clear();
}

void RemoteConfigService::Drain() {
    // Unlike Reset, this does not cancel first, so a queued fetch can still report.
    RemoteWorker().Drain(60000);
}

}  // namespace nb
