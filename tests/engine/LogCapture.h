/*
 * Registers a log listener on construction and removes it on destruction, keeping each message
 * with its type for the test to search.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Log.h"

// Collects every log line written while it lives.
class LogCapture {
public:
    LogCapture() {
        id_ = nb::Debug::AddListener([this](nb::LogType t, const std::string& m, const std::string&) {
            lines.push_back({t, m});
        });
    }
    ~LogCapture() { nb::Debug::RemoveListener(id_); }
    // The listener captures this, and a copy would remove the same id twice.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int Count(const std::string& part) const {
        int n = 0;
        for (auto& l : lines)
            if (l.second.find(part) != std::string::npos) ++n;
        return n;
    }

    std::vector<std::pair<nb::LogType, std::string>> lines;

private:
    int id_ = 0;
};
