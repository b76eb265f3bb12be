#pragma once

#include <nlohmann/json.hpp>

namespace nb {
// Records keep their fields in declaration order when written.
using Json = nlohmann::ordered_json;
}  // namespace nb
