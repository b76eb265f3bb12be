/*
 * Keeps named callbacks in a mutex-guarded map and runs them in name order to build one JSON
 * object.
 */
#include "engine/core/StateDump.h"

#include <map>
#include <mutex>

namespace nb {

namespace {
// Created on first use, so registration works even during static initialisation.
std::map<std::string, StateDump::Reporter>& Reporters() {
    static std::map<std::string, StateDump::Reporter> r;
    return r;
}
std::mutex gMutex;
}  // namespace

void StateDump::AddReporter(const std::string& section, Reporter fn) {
    std::lock_guard<std::mutex> lock(gMutex);
    Reporters()[section] = std::move(fn);
}

void StateDump::RemoveReporter(const std::string& section) {
    std::lock_guard<std::mutex> lock(gMutex);
    Reporters().erase(section);
}

Json StateDump::Collect() {
    // Reporters run on a copy with the lock released; one that adds or removes reporters would
    // otherwise deadlock.
    std::map<std::string, Reporter> copy;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        copy = Reporters();
    }
    Json out = Json::object();
    for (auto& [name, fn] : copy) {
        try {
            out[name] = fn();
        } catch (const std::exception& e) {
            out[name] = Json{{"error", e.what()}};
        }
    }
    return out;
}

}  // namespace nb
