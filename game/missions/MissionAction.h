// One mission: an authored catalogue record of one kind, with its reward tiers, its progress
// toward the current tier and whether that tier's prize can be claimed.
//
// The records are shared: a mission slot holds the catalogue record itself, so its fields are
// the slot's progress. Every counted step saves all mission data ("MD" and "CM").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/FieldVisitor.h"
#include "game/missions/DataJson.h"
#include "game/missions/MissionType.h"
#include "game/missions/TargetsAndPrize.h"

class MissionAction {
public:
    virtual ~MissionAction() = default;

    ::MissionType missionType = ::MissionType::EliminateTargets;
    int numberCondition = 0;  // saved and restored with the progress; no rule reads it
    int limitTimeGet = 1;     // tiers in use: after tier limitTimeGet - 1 the mission starts again at 0
    int countTimeGet = 0;     // current tier, an index into targetsAndPrizes
    int countProgress = 0;    // progress toward the current tier's numberTarget
    std::vector<TargetsAndPrize> targetsAndPrizes;
    bool isFinish = false;  // the current tier's target is met and its prize can be claimed
    int index = 0;          // position in its catalogue list

    ::MissionType MissionType() const { return missionType; }
    int NumberCondition() const { return numberCondition; }
    int LimitTimeGet() const { return limitTimeGet; }
    int CountTimeGet() const { return countTimeGet; }
    void SetCountTimeGet(int v) { countTimeGet = v; }
    int CountProgress() const { return countProgress; }
    void SetCountProgress(int v) { countProgress = v; }
    const std::vector<TargetsAndPrize>& TargetsAndPrizes() const { return targetsAndPrizes; }
    bool IsFinish() const { return isFinish; }
    void SetIsFinish(bool v) { isFinish = v; }
    int Index() const { return index; }

    // The current tier's target and prize. A tier index that stored data pushed outside the
    // authored tiers reads as tier 0 (see Normalise).
    const TargetsAndPrize& CurrentTier() const;
    int Target() const { return CurrentTier().numberTarget; }
    int Prize() const { return CurrentTier().prize; }

    // ---- the operations every kind has ----
    // Counts one step of progress; a finished mission counts nothing and saves nothing.
    virtual void CheckProgress();
    // Progress, tier and flag back to 0; the tiers, limitTimeGet and index stay.
    virtual void ResetData();
    // Called when the mission is handed out to a slot.
    virtual void OnGetMission(int day, int year, int progressInit);
    // Called when the prize is claimed: advances the tier (wrapping after limitTimeGet) and
    // stores it under the kind's name for the next mission of this kind.
    virtual void OnCompleMission();
    // Loads saved progress; "" loads zeros. Throws std::runtime_error for unreadable text.
    virtual void LoadFromJson(const std::string& json);
    virtual std::string SaveToJson() const;

    // The authored fields, as the catalogue asset lists them.
    virtual void Fields(nb::FieldVisitor& v);
    // Problems of the authored record (no tiers, fewer tiers than limitTimeGet); empty when sound.
    std::vector<std::string> Problems() const;
    // Brings values that stored data may have pushed out of range back in: limitTimeGet stays
    // within the authored tiers, a tier outside 0..limitTimeGet-1 becomes 0, progress is kept within
    // 0..target, and the finished flag follows the progress, so a mission can never be stuck past its target
    // unclaimable.
    void Normalise();

    // The class name of the kind ("EliminateXTargets", ...), as the catalogue names it.
    virtual const char* KindName() const = 0;
    // A new record of the named kind class; null for an unknown name.
    static std::unique_ptr<MissionAction> Create(const std::string& kindName);

protected:
    DataJson BaseData() const;
    void ApplyBaseData(const DataJson& d);
};

// The kinds. Each starts with its own missionType (the catalogue sets it too); behaviour depends
// on missionType only, except where the login kind overrides.
class EliminateXTargets : public MissionAction {
public:
    EliminateXTargets() { missionType = ::MissionType::EliminateTargets; }
    const char* KindName() const override { return "EliminateXTargets"; }
};
class CollectXGems : public MissionAction {
public:
    CollectXGems() { missionType = ::MissionType::CollectGems; }
    const char* KindName() const override { return "CollectXGems"; }
};
class CompleteXLevels : public MissionAction {
public:
    CompleteXLevels() { missionType = ::MissionType::CompleteLevels; }
    const char* KindName() const override { return "CompleteXLevels"; }
};
class CompleteLevelNODamage : public MissionAction {
public:
    CompleteLevelNODamage() { missionType = ::MissionType::CompleteALevelNoDamage; }
    const char* KindName() const override { return "CompleteLevelNODamage"; }
};
class WatchAVideoToFreeGem : public MissionAction {
public:
    WatchAVideoToFreeGem() { missionType = ::MissionType::WatchVideo; }
    const char* KindName() const override { return "WatchAVideoToFreeGem"; }
};

// Counts a check-in on a later day of the year than the last one. Days need not follow each
// other, and the year is not compared: the first check-in after New Year only records the day.
class LoginXConsecutiveDays : public MissionAction {
public:
    LoginXConsecutiveDays() { missionType = ::MissionType::LoginConsecutive; }
    int checkinDay = 0;   // day of the year (1..366) of the last check-in counted or started
    int checkinYear = 0;  // year of the check-in start; saved and restored, not compared

    const char* KindName() const override { return "LoginXConsecutiveDays"; }
    void CheckProgress() override;
    void ResetData() override;
    void OnGetMission(int day, int year, int progressInit) override;
    void LoadFromJson(const std::string& json) override;
    std::string SaveToJson() const override;
    void Fields(nb::FieldVisitor& v) override;
};
