// `--dump-state FILE`: at exit the program writes one JSON document; each module or
// game system registers a reporter that fills its own section.
#pragma once

#include <functional>
#include <string>

#include "engine/assets/Json.h"

namespace nb {

class StateDump {
public:
    using Reporter = std::function<Json()>;
    // A second reporter under the same section name replaces the first.
    static void AddReporter(const std::string& section, Reporter fn);
    static void RemoveReporter(const std::string& section);
    // Every section; a reporter that throws gives {"error": message} instead.
    static Json Collect();
};

}  // namespace nb
