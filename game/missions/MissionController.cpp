#include "game/missions/MissionController.h"

#include "engine/core/StateDump.h"
#include "game/core/EventDispatcher.h"
#include "game/data/SaveData.h"

void MissionController::OnAwake() {
    // Once per launch: a reload of the scene must not read the records again over what this
    // launch changed.
    if (!SaveData::Skins()) SaveData::LoadAll();
}

namespace {
// Taken at quit, before the main list is reset, so a dump written at exit shows what was saved.
Json gQuitSnapshot;

// `--dump-state`: the three slots as the rows show them, and the gem balance claims pay into.
Json DumpSlots() {
    Json slots = Json::array();
    if (::MissionSoftData* record = SaveData::MissionSoftData(); record && record->HasMissions())
        for (const auto& m : record->MissionActions())
            slots.push_back({{"kind", MissionTypeName(m->missionType)},
                             {"index", m->index},
                             {"tier", m->countTimeGet},
                             {"progress", m->countProgress},
                             {"target", m->Target()},
                             {"prize", m->Prize()},
                             {"isFinish", m->isFinish}});
    return Json{{"slots", slots}, {"gem", SaveData::Gem()}};
}

Json DumpState() {
    return gQuitSnapshot.is_null() ? DumpSlots() : gQuitSnapshot;
}
}  // namespace

void MissionController::Start() {
    gQuitSnapshot = nullptr;
    StateDump::AddReporter("Missions", DumpState);
    if (!subscribed_) {
        auto* bus = EventDispatcher::Instance();
        bus->AddListener<EventKey::OnHitEnemy>(this, &MissionController::CheckProgressEliminate);
        bus->AddListener<EventKey::EndGame>(this, &MissionController::CheckProgressCompleteLevel);
        subscribed_ = true;
    }
    missionData = MissionData::Load();
    if (!missionData)
        Debug::LogError("[MissionController] no mission catalogue; the mission rows stay empty");
    GetMissionSlot();
}

void MissionController::GetMissionSlot() {
    slotMission.clear();
    if (::MissionSoftData* record = SaveData::MissionSoftData(); record && record->HasMissions())
        slotMission = record->MissionActions();
    CheckProgressLogin();
}

void MissionController::CheckProgressLogin() {
    if (slotMission.size() > 1 && slotMission[1]->missionType == MissionType::LoginConsecutive)
        slotMission[1]->CheckProgress();
}

void MissionController::StepKind(MissionType type) {
    // A step saves the slots, so copy the list: nothing a save does may shift the walk.
    const auto slots = slotMission;
    for (const auto& m : slots)
        if (m->missionType == type) m->CheckProgress();
}

void MissionController::CheckProgressEliminate() {
    StepKind(MissionType::EliminateTargets);
}

void MissionController::CheckProgressCompleteLevel(const EventKey::EndGame& e) {
    if (!e.isWin) return;
    const auto slots = slotMission;
    for (const auto& m : slots) {
        if (m->missionType == MissionType::CompleteLevels) m->CheckProgress();
        if (m->missionType == MissionType::CompleteALevelNoDamage && !e.takenDamage) m->CheckProgress();
    }
}

void MissionController::CheckPregressCollectGems() {
    StepKind(MissionType::CollectGems);
}

void MissionController::OnApplicationPause(bool paused) {
    if (paused) SaveData::SaveMissionData();
}

void MissionController::OnApplicationQuit() {
    SingletonFreeAlive<MissionController>::OnApplicationQuit();
    SaveData::SaveMissionData();
    gQuitSnapshot = DumpSlots();
    if (::MissionSoftData* record = SaveData::MissionSoftData(); record && record->Catalogue())
        for (const auto& m : record->Catalogue()->missionActions) m->ResetData();
}
