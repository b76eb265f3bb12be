/*
 * Moves one mission through its tiers and keeps progress, tier and finished flag in step. Steps
 * arrive through CheckProgress, which saves after a counted step; a claim goes to OnCompleMission,
 * which picks the next tier and stores it as a preference. Saving and loading pass through a plain
 * data record, which the login kind extends with its check-in day and year. Loading copies stored
 * values unchecked, and Normalise is what brings them back into range.
 */
#include "game/missions/MissionAction.h"

#include <algorithm>

#include "engine/assets/FieldVisitor.h"
#include "engine/device/Clock.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/data/SaveData.h"
#include "game/data/SaveKeys.h"

// The fallback tier is static because a reference to it is returned. Its target of 0 makes a
// mission without tiers ignore every step, as CheckProgress stops at once when 0 >= 0.
const TargetsAndPrize& MissionAction::CurrentTier() const {
    static const TargetsAndPrize kNone{};
    if (targetsAndPrizes.empty()) return kNone;
    const bool inRange = countTimeGet >= 0 && countTimeGet < static_cast<int>(targetsAndPrizes.size());
    return targetsAndPrizes[inRange ? countTimeGet : 0];
}

void MissionAction::CheckProgress() {
    const int target = Target();
    if (countProgress >= target) return;
    countProgress += 1;
    // Equality is enough, since the early return guarantees progress was below the target and it
    // grows by one. With a target of 3, the step from 2 to 3 sets the flag and the next call
    // returns early.
    if (countProgress == target) isFinish = true;
    SaveData::SaveMissionData();
}

void MissionAction::ResetData() {
    numberCondition = 0;
    countTimeGet = 0;
    countProgress = 0;
    isFinish = false;
}

void MissionAction::OnGetMission(int /*day*/, int /*year*/, int /*progressInit*/) {}

// With limitTimeGet 3 the tier runs 0, 1, 2, then 0 again. Progress and the finished flag are left
// as they are, so they still describe the claimed tier until something resets them.
void MissionAction::OnCompleMission() {
    countTimeGet = countTimeGet + 1 < limitTimeGet ? countTimeGet + 1 : 0;
    nb::PlayerPrefs::SetInt(MissionTypeName(missionType), countTimeGet);
}

DataJson MissionAction::BaseData() const {
    DataJson d;
    d.numberCondition_ = numberCondition;
    d.limitTimeGet_ = limitTimeGet;
    d.countTimeGet_ = countTimeGet;
    d.countProgress_ = countProgress;
    d.isFinish_ = isFinish;
    d.index_ = index;
    return d;
}

// limitTimeGet is overwritten too, so a record of zeros leaves it at 0 until Normalise raises it
// to 1.
void MissionAction::ApplyBaseData(const DataJson& d) {
    numberCondition = d.numberCondition_;
    limitTimeGet = d.limitTimeGet_;
    countTimeGet = d.countTimeGet_;
    countProgress = d.countProgress_;
    isFinish = d.isFinish_;
}

void MissionAction::LoadFromJson(const std::string& json) {
    DataJson d;
    d.ReadFrom(ParseMissionText(json));
    ApplyBaseData(d);  // "index_" stays: the record's place in its list is authored
}

std::string MissionAction::SaveToJson() const {
    return BaseData().ToJson().dump();
}

void MissionAction::Fields(nb::FieldVisitor& v) {
    v("missionType", missionType);
    v("numberCondition", numberCondition);
    v("limitTimeGet", limitTimeGet);
    v("countTimeGet", countTimeGet);
    v("countProgress", countProgress);
    v("targetsAndPrizes", targetsAndPrizes);
    v("isFinish", isFinish);
    v("index", index);
}

std::vector<std::string> MissionAction::Problems() const {
    std::vector<std::string> out;
    // An empty name is how MissionTypeName reports a value outside the enumeration.
    if (MissionTypeName(missionType)[0] == '\0')
        out.push_back("missionType " + std::to_string(static_cast<int>(missionType)) +
                      " is not a mission kind");
    if (limitTimeGet < 1) out.push_back("limitTimeGet must be at least 1");
    if (targetsAndPrizes.empty())
        out.push_back("it has no tiers");
    else if (static_cast<int>(targetsAndPrizes.size()) < limitTimeGet)
        out.push_back("limitTimeGet is " + std::to_string(limitTimeGet) + " but only " +
                      std::to_string(targetsAndPrizes.size()) + " tiers are given");
    for (size_t i = 0; i < targetsAndPrizes.size(); ++i)
        if (targetsAndPrizes[i].numberTarget < 1)
            out.push_back("tier " + std::to_string(i) + " needs a target of at least 1");
    return out;
}

// The order matters: the limit bounds the tier, the tier selects the target, and the target bounds
// progress and decides the flag. With two tiers, limit 5, tier 4, progress 9 and a first target of
// 5, the result is limit 2, tier 0, progress 5, finished.
void MissionAction::Normalise() {
    // At least 1, because std::clamp needs its upper bound not to be below its lower one.
    const int tiers = std::max(static_cast<int>(targetsAndPrizes.size()), 1);
    limitTimeGet = std::clamp(limitTimeGet, 1, tiers);
    if (countTimeGet < 0 || countTimeGet >= limitTimeGet) countTimeGet = 0;
    const int target = Target();
    countProgress = std::clamp(countProgress, 0, std::max(target, 0));
    // Requiring a positive target keeps a mission without tiers from counting as finished at 0 of
    // 0.
    isFinish = target > 0 && countProgress >= target;
}

// These are class names, which differ from the MissionTypeName strings: "EliminateXTargets" here,
// "EliminateTargets" there.
std::unique_ptr<MissionAction> MissionAction::Create(const std::string& kindName) {
    if (kindName == "EliminateXTargets") return std::make_unique<EliminateXTargets>();
    if (kindName == "CollectXGems") return std::make_unique<CollectXGems>();
    if (kindName == "CompleteXLevels") return std::make_unique<CompleteXLevels>();
    if (kindName == "LoginXConsecutiveDays") return std::make_unique<LoginXConsecutiveDays>();
    if (kindName == "CompleteLevelNODamage") return std::make_unique<CompleteLevelNODamage>();
    if (kindName == "WatchAVideoToFreeGem") return std::make_unique<WatchAVideoToFreeGem>();
    return nullptr;
}

// ---- login ----

void LoginXConsecutiveDays::CheckProgress() {
    const int target = Target();
    if (countProgress >= target) return;
    const int today = nb::Clock::Today().DayOfYear();
    // A second check-in on the same day gives 0 and adds nothing; going from day 40 to day 43 adds
    // one, not three. The day is recorded and the data saved in both cases.
    if (today - checkinDay > 0) countProgress += 1;
    checkinDay = today;
    nb::PlayerPrefs::SetInt(SaveKeys::CheckinDay, today);
    if (countProgress == target) isFinish = true;
    SaveData::SaveMissionData();
}

void LoginXConsecutiveDays::ResetData() {
    MissionAction::ResetData();
    checkinDay = 0;
    checkinYear = 0;
}

void LoginXConsecutiveDays::OnGetMission(int day, int year, int /*progressInit*/) {
    // Must come first, because the reset also zeroes the check-in fields. With the current day
    // stored, a check-in later that same day does not count.
    ResetData();
    checkinDay = day;
    checkinYear = year;
}

void LoginXConsecutiveDays::LoadFromJson(const std::string& json) {
    DataLogin d;
    d.ReadFrom(ParseMissionText(json));
    ApplyBaseData(d);
    index = d.index_;
    checkinDay = d.checkinDay_;
    checkinYear = d.checkinYear_;
}

std::string LoginXConsecutiveDays::SaveToJson() const {
    DataLogin d;
    // Assigns only the base part of the record; the login fields are filled in separately below.
    static_cast<DataJson&>(d) = BaseData();
    d.checkinDay_ = checkinDay;
    d.checkinYear_ = checkinYear;
    return d.ToJson().dump();
}

void LoginXConsecutiveDays::Fields(nb::FieldVisitor& v) {
    MissionAction::Fields(v);
    v("checkinDay", checkinDay);
    v("checkinYear", checkinYear);
}
