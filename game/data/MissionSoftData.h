// The mission slot record: the three missions on offer, slot 0 first. Slots 0 and 2 take
// missions of two different kinds from the main list; slot 1 alternates between the
// watch-video and the login mission of the second list.
//
// A slot holds the catalogue record itself, so the record's fields are the slot's progress.
// Stored as "MD" (which records the slots are) and "CM" (each slot's saved progress, a JSON
// text inside a JSON string). A record that cannot be read is kept aside under its key plus
// ".unreadable" and fresh slots take its place, so nothing stored is dropped unseen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/missions/MissionAction.h"
#include "game/missions/MissionData.h"

class MissionSoftData {
public:
    static constexpr int kSlots = 3;

    // A fresh player's slots, chosen from the catalogue. Nothing is saved. Without a usable
    // catalogue the record holds no missions (and then never writes).
    MissionSoftData();
    explicit MissionSoftData(std::shared_ptr<MissionData> catalogue);

    std::vector<std::shared_ptr<MissionAction>> missionActions;
    std::vector<std::shared_ptr<MissionAction>>& MissionActions() { return missionActions; }

    // The stored progress of the slots, as written under "CM".
    struct CurrentMissions {
        std::vector<std::string> missionString_;
        std::vector<std::string>& MissionString_() { return missionString_; }
        std::string ToJson() const;
    };

    bool HasMissions() const { return catalogue_ && static_cast<int>(missionActions.size()) == kSlots; }
    // The "MD" text: each slot as {"list":"missionActions"|"missionType2","index":n}.
    std::string ToJson() const;
    // Reads an "MD" text against the catalogue.
    static MissionSoftData FromJson(const std::string& text);
    static MissionSoftData FromJson(const std::string& text, std::shared_ptr<MissionData> catalogue);

    // Writes "CM" from the slots' SaveToJson texts.
    void SaveCurrentMission() const;
    // Restores the slots from "CM" (after "MD" was read), then saves both.
    void LoadCurrentMission();
    // Hands a new mission to a slot whose prize was just claimed.
    void GetNewMission(int indexSlotMission);

    const std::shared_ptr<MissionData>& Catalogue() const { return catalogue_; }

private:
    void ChooseFresh();
    // Slot 1's fresh mission: the watch-video entry, handed out as of yesterday.
    std::shared_ptr<MissionAction> FreshSecondSlot() const;
    // A main-list mission drawn uniformly among those whose kind differs from the other
    // slot's (any mission when every one shares that kind).
    std::shared_ptr<MissionAction> DrawMain(const std::shared_ptr<MissionAction>& other) const;
    static void KeepAside(const char* key, const std::string& text, const std::string& why);

    std::shared_ptr<MissionData> catalogue_;
};
