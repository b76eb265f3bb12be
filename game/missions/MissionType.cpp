/*
 * Converts mission kinds to names and back through one table, whose order must follow the
 * enumeration because a kind's value is its position there; a name not in the table gives nullopt.
 */
#include "game/missions/MissionType.h"

namespace {
constexpr const char* kNames[] = {"EliminateTargets",       "CollectGems",
                                  "CompleteLevels",         "LoginConsecutive",
                                  "CompleteALevelNoDamage", "WatchVideo"};
}

const char* MissionTypeName(MissionType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(std::size(kNames)) ? kNames[i] : "";
}

std::optional<MissionType> MissionTypeFromName(const std::string& name) {
    for (int i = 0; i < static_cast<int>(std::size(kNames)); ++i)
        if (name == kNames[i]) return static_cast<MissionType>(i);
    return std::nullopt;
}
