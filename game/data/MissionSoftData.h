// The mission slot record, stored under "MD" (slots) and "CM" (their progress).
//
// Holds no missions until the mission records exist; while it holds none it writes
// nothing, so a stored record of a returning player is never overwritten by an empty one.
#pragma once

#include <string>

class MissionSoftData {
public:
    bool HasMissions() const { return false; }
    std::string ToJson() const { return "{\"missionActions\":[]}"; }
    static MissionSoftData FromJson(const std::string&) { return {}; }
    void SaveCurrentMission() const {}
    void LoadCurrentMission() {}
};
