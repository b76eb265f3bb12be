/*
 * Keeps the three missions in play: slots 0 and 2 come from the catalogue's main list, slot 1 from
 * its second list. A slot points at the catalogue's own mission object, so progress loaded or
 * reset through a slot changes that entry itself. Saving has two parts: ToJson writes which entry
 * each slot holds, and SaveCurrentMission writes each mission's own progress text.
 * LoadCurrentMission works on a record that already has its missions, such as one from FromJson,
 * and replaces the slots from the progress text. Text that cannot be used is put aside and fresh
 * missions are drawn.
 */
#include "game/data/MissionSoftData.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/device/Clock.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/data/SaveData.h"
#include "game/data/SaveKeys.h"

using nb::Json;
using nb::PlayerPrefs;

namespace {
// These names are written into the save, so renaming one makes FromJson reject records that hold
// the old name.
constexpr const char* kMainList = "missionActions";
constexpr const char* kSecondList = "missionType2";
}  // namespace

MissionSoftData::MissionSoftData() : MissionSoftData(MissionData::Load()) {}

// A null catalogue leaves the slots empty; otherwise the record starts with freshly drawn
// missions.
MissionSoftData::MissionSoftData(std::shared_ptr<MissionData> catalogue) : catalogue_(std::move(catalogue)) {
    if (catalogue_) ChooseFresh();
}

// Needs a catalogue with a non-empty main list. The third slot is drawn against the first, so the
// two main missions differ in type whenever the catalogue has more than one.
void MissionSoftData::ChooseFresh() {
    missionActions.clear();
    const auto& main = catalogue_->missionActions;
    auto first = main[nb::Random::Range(0, static_cast<int>(main.size()))];
    missionActions.push_back(first);
    missionActions.push_back(FreshSecondSlot());
    missionActions.push_back(DrawMain(first));
}

std::shared_ptr<MissionAction> MissionSoftData::FreshSecondSlot() const {
    auto watch = catalogue_->missionType2[MissionData::kWatchVideoEntry];
    const nb::LocalDate today = nb::Clock::Today();
    // Passes yesterday's day number with this year: 31 on 1 February.
    watch->OnGetMission(today.DayOfYear() - 1, today.year, 0);
    return watch;
}

// Draws a random main mission whose type differs from that of `other`; a null `other` rules
// nothing out.
std::shared_ptr<MissionAction> MissionSoftData::DrawMain(const std::shared_ptr<MissionAction>& other) const {
    const auto& main = catalogue_->missionActions;
    std::vector<std::shared_ptr<MissionAction>> candidates;
    for (const auto& m : main)
        if (!other || m->missionType != other->missionType) candidates.push_back(m);
    if (candidates.empty()) candidates = main;  // a one-kind catalogue, reported when it loaded
    return candidates[nb::Random::Range(0, static_cast<int>(candidates.size()))];
}

// Copies unusable text to the key plus ".unreadable" before the caller goes on to replace it. A
// later failure on the same key overwrites the earlier copy.
void MissionSoftData::KeepAside(const char* key, const std::string& text, const std::string& why) {
    const std::string aside = std::string(key) + ".unreadable";
    PlayerPrefs::SetString(aside, text);
    nb::Debug::LogError(std::string("The saved missions (\"") + key + "\") could not be used (" + why +
                        "); kept as \"" + aside + "\", fresh missions take their place.");
}

// Each element is itself the JSON text of one mission, stored as a string, so the reader has to
// parse twice.
std::string MissionSoftData::CurrentMissions::ToJson() const {
    Json j = Json::object();
    j["missionString_"] = missionString_;
    return j.dump();
}

// Writes a list name and an index for each slot, not the progress. A mission found in neither list
// gives an empty object, which FromJson will not accept.
std::string MissionSoftData::ToJson() const {
    Json slots = Json::array();
    for (const auto& m : missionActions) {
        Json ref = Json::object();
        if (catalogue_) {
            for (const char* listName : {kMainList, kSecondList}) {
                // Comparing pointers is enough here, as listName is one of the two constants the
                // loop runs over.
                const auto& list =
                    listName == kMainList ? catalogue_->missionActions : catalogue_->missionType2;
                auto it = std::find(list.begin(), list.end(), m);
                if (it == list.end()) continue;
                ref["list"] = listName;
                ref["index"] = static_cast<int>(it - list.begin());
                break;
            }
        }
        slots.push_back(ref);
    }
    Json j = Json::object();
    j["missionActions"] = slots;
    return j.dump();
}

MissionSoftData MissionSoftData::FromJson(const std::string& text) {
    return FromJson(text, MissionData::Load());
}

// Rebuilds the slots from list names and indexes. A null catalogue gives a record without
// missions; text that is malformed, or that names an unknown list or index, gives fresh ones.
MissionSoftData MissionSoftData::FromJson(const std::string& text, std::shared_ptr<MissionData> catalogue) {
    // Built without a catalogue so that the constructor does not draw missions that would be
    // replaced at once.
    MissionSoftData record(nullptr);
    record.catalogue_ = std::move(catalogue);
    if (!record.catalogue_) return record;
    try {
        Json j = Json::parse(text);
        const Json& slots = j.at("missionActions");
        if (!slots.is_array() || slots.size() != kSlots)
            throw std::runtime_error("it does not hold three slots");
        for (const Json& ref : slots) {
            const std::string listName = ref.at("list").get<std::string>();
            const int index = ref.at("index").get<int>();
            const auto* list = listName == kMainList     ? &record.catalogue_->missionActions
                               : listName == kSecondList ? &record.catalogue_->missionType2
                                                         : nullptr;
            if (!list) throw std::runtime_error("'" + listName + "' is not a mission list");
            if (index < 0 || index >= static_cast<int>(list->size()))
                throw std::runtime_error("no mission " + std::to_string(index) + " in " + listName);
            record.missionActions.push_back((*list)[index]);
        }
    } catch (const std::exception& e) {
        KeepAside(SaveKeys::Missions, text, e.what());
        // Clears the slots read before the failure, so a bad third slot does not leave a mix of
        // old and new.
        record.ChooseFresh();
    }
    return record;
}

// Writes the texts in slot order, which matters because LoadCurrentMission matches them to slots
// by position.
void MissionSoftData::SaveCurrentMission() const {
    CurrentMissions current;
    for (const auto& m : missionActions) current.missionString_.push_back(m->SaveToJson());
    PlayerPrefs::SetString(SaveKeys::CurrentMissions, current.ToJson());
}

// Restores progress slot by slot and then saves the result, so a repaired record replaces the bad
// one at once.
void MissionSoftData::LoadCurrentMission() {
    if (!HasMissions()) return;
    const std::string text = PlayerPrefs::GetString(SaveKeys::CurrentMissions, "");
    if (text.empty()) {
        SaveData::SaveMissionData();
        return;
    }
    std::vector<std::string> strings;
    try {
        Json j = Json::parse(text);
        const Json& list = j.at("missionString_");
        if (!list.is_array()) throw std::runtime_error("\"missionString_\" is not a list");
        for (const Json& s : list) strings.push_back(s.get<std::string>());
    } catch (const std::exception& e) {
        // The slots read from "MD" stand, with the progress their records hold.
        KeepAside(SaveKeys::CurrentMissions, text, e.what());
        SaveData::SaveMissionData();
        return;
    }

    const auto& main = catalogue_->missionActions;
    const auto& second = catalogue_->missionType2;
    // Filled apart from missionActions, which stays as it was until the three slots are complete.
    std::vector<std::shared_ptr<MissionAction>> restored(kSlots);
    std::string problem;
    // Each slot has its own try block, so one bad text costs that slot alone. Only the last
    // problem found is kept for the log.
    for (int i = 0; i < kSlots; ++i) {
        if (i >= static_cast<int>(strings.size())) {
            problem = "slot " + std::to_string(i) + " has no saved progress";
            continue;
        }
        const auto& list = i == 1 ? second : main;
        try {
            const Json saved = ParseMissionText(strings[i]);
            // A text without "index_" means the first mission of the list.
            int index = 0;
            if (auto it = saved.find("index_"); it != saved.end()) {
                if (!it->is_number_integer()) throw std::runtime_error("\"index_\" is not a whole number");
                index = it->get<int>();
            }
            if (index < 0 || index >= static_cast<int>(list.size()))
                throw std::runtime_error("no mission " + std::to_string(index) + " for slot " +
                                         std::to_string(i));
            auto mission = list[index];
            mission->LoadFromJson(strings[i]);
            mission->index = index;  // its place in the list, whatever the text said
            mission->Normalise();
            restored[i] = mission;
        } catch (const std::exception& e) {
            problem = std::string("slot ") + std::to_string(i) + ": " + e.what();
        }
    }
    if (!problem.empty()) {
        KeepAside(SaveKeys::CurrentMissions, text, problem);
        // Order matters: slot 0 avoids the type of slot 2 if that was restored, and slot 2 then
        // avoids the type of slot 0, which is filled by now. If both were lost, slot 0 is drawn
        // freely.
        if (!restored[0]) restored[0] = DrawMain(restored[2]);
        if (!restored[1]) restored[1] = FreshSecondSlot();
        if (!restored[2]) restored[2] = DrawMain(restored[0]);
    }
    missionActions = restored;
    SaveData::SaveMissionData();
}

// Replaces the mission in one slot. Slot 1 switches between the watch-video and login entries;
// slots 0 and 2 draw from the main list. This method does not call SaveData itself.
void MissionSoftData::GetNewMission(int indexSlotMission) {
    if (!HasMissions()) return;
    if (indexSlotMission < 0 || indexSlotMission >= kSlots) {
        nb::Debug::LogError("GetNewMission: there is no mission slot " + std::to_string(indexSlotMission));
        return;
    }
    const nb::LocalDate today = nb::Clock::Today();
    if (indexSlotMission == 1) {
        if (missionActions[1]->missionType == MissionType::WatchVideo) {
            auto login = catalogue_->missionType2[MissionData::kLoginEntry];
            login->ResetData();
            const int day = today.DayOfYear();
            const bool checkedInToday = PlayerPrefs::GetInt(SaveKeys::CheckinDay, 0) == day;
            // On day 40 this passes 40 if the stored check-in day is 40, and 39 otherwise.
            login->OnGetMission(checkedInToday ? day : day - 1, today.year, 0);
            missionActions[1] = login;
        } else {
            auto watch = catalogue_->missionType2[MissionData::kWatchVideoEntry];
            watch->ResetData();
            missionActions[1] = watch;
        }
        return;
    }
    // Slots 0 and 2 are each other's counterpart. The draw avoids the counterpart's type only, so
    // it may return the very mission being replaced.
    const int other = indexSlotMission == 0 ? 2 : 0;
    auto candidate = DrawMain(missionActions[other]);
    candidate->ResetData();
    // The count is stored per mission type under the type's name, 0 if absent, and is set after
    // the reset so that the reset cannot overwrite it.
    candidate->countTimeGet = PlayerPrefs::GetInt(MissionTypeName(candidate->missionType), 0);
    candidate->Normalise();  // a stored tier beyond the authored ones starts again at 0
    missionActions[indexSlotMission] = candidate;
}
