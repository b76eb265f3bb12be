// The six kinds of mission. The value names are also the preference keys under which each
// kind keeps the reward tier its next mission starts at, so they must not change.
#pragma once

#include <optional>
#include <string>

enum class MissionType {
    EliminateTargets = 0,
    CollectGems = 1,
    CompleteLevels = 2,
    LoginConsecutive = 3,
    CompleteALevelNoDamage = 4,
    WatchVideo = 5,
};

// "EliminateTargets", "CollectGems", ...; "" for a value outside the enumeration.
const char* MissionTypeName(MissionType type);
std::optional<MissionType> MissionTypeFromName(const std::string& name);
