// Turns game events into mission progress, and owns the start-up load of the player's data.
//
// Creating it (first in the main scene) loads the player data, the mission slots and the
// worn skin's effect, so it must exist before anything reads skins or missions. On its first
// frame it subscribes to kills and level ends and takes a copy of the slots; the login
// mission checks in then and after every claim. It saves the missions when the app goes to
// the background or quits. Lives for the whole run; its subscriptions are never removed.
#pragma once

#include <memory>
#include <vector>

#include "game/Engine.h"
#include "game/core/EventKey.h"
#include "game/core/SingletonFreeAlive.h"
#include "game/missions/MissionAction.h"
#include "game/missions/MissionData.h"

class MissionController : public SingletonFreeAlive<MissionController> {
    NB_COMPONENT(MissionController)
public:
    std::shared_ptr<MissionData> missionData;
    // The three slot records, copied from the slot record; the progress rules walk this list
    // in slot order, so a record held by two slots counts once per slot.
    std::vector<std::shared_ptr<MissionAction>> slotMission;

    void OnAwake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Copies the slots again and runs a login check-in.
    void GetMissionSlot();
    void CheckProgressLogin();
    void CheckProgressEliminate();
    void CheckProgressCompleteLevel(const EventKey::EndGame& e);
    // Called by the gem pickup once for every gem that reaches the player.
    void CheckPregressCollectGems();

private:
    void StepKind(MissionType type);
    bool subscribed_ = false;
};
