// The mission catalogue ("Data/Mission/MissionData"): the main list that slots 0 and 2 draw
// from, and the second list for slot 1, which holds the watch-video mission first and the
// login mission second (slot 1 alternates between them in that order).
//
// Each entry names its kind class ("EliminateXTargets", ...) under "kind" next to the
// mission's authored fields. The records are loaded once per launch and shared: a slot holds
// the record itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Json.h"
#include "game/missions/MissionAction.h"

class MissionData {
public:
    static constexpr const char* kPath = "Data/Mission/MissionData";
    static constexpr int kWatchVideoEntry = 0;  // in the second list
    static constexpr int kLoginEntry = 1;

    using List = std::vector<std::shared_ptr<MissionAction>>;
    List missionActions;
    List missionType2;
    List& MissionActions() { return missionActions; }
    List& MissionType2() { return missionType2; }

    // The catalogue through the resource store (kept there for the run); null, with an error
    // line naming the problem, when it is missing or cannot serve three slots.
    static std::shared_ptr<MissionData> Load();
    // Called by the resource store; null, with the error logged, for a malformed catalogue.
    static std::shared_ptr<MissionData> LoadFromResources(const std::string& path);
    // Throws nb::AssetError naming the file and JSON location of what is wrong.
    static std::shared_ptr<MissionData> FromJson(const nb::Json& j, const std::string& file);

    // Content problems that leave the catalogue usable (a record with too few tiers, an index
    // that is not the record's position); each was logged as an error at load.
    std::vector<std::string> problems;
};
