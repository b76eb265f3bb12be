/*
 * Shows one mission slot as a row and pays out its prize. InitMission ties a mission to a slot
 * index, fills the texts and the slider, and puts the button into one of three states: claim,
 * watch a video, or locked. A claim pays the gems, asks for a new mission in that slot, saves, and
 * then tells the controller and the home panel. A rewarded video ends in the same claim. The row
 * keeps its own pointer to the mission, so the slot is compared with it before anything is paid.
 */
#include "game/missions/ItemMissionUI.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/tween/TransformTweens.h"
#include "game/ads/AdsManager.h"
#include "game/data/SaveData.h"
#include "game/gameplay/AudioManager.h"
#include "game/missions/MissionController.h"
#include "game/screens/HomePanel/HomePanel.h"

void ItemMissionUI::Fields(FieldVisitor& v) {
    v("des", des);
    v("progress", progress);
    v("gemPrize", gemPrize);
    v("buttonClaim", buttonClaim);
    v("spriteLock", spriteLock);
    v("spriteClaim", spriteClaim);
    v("iconTarget", iconTarget);
    v("iconAds", iconAds);
    v("sliderProgress", sliderProgress);
}

void ItemMissionUI::OnDestroy() {
    StopPulse();
}

std::string ItemMissionUI::Description(const MissionAction& m) {
    const std::string target = std::to_string(m.Target());
    switch (m.missionType) {
        case MissionType::EliminateTargets:
            return "Eliminate " + target + " targets";
        case MissionType::CollectGems:
            return "Collect " + target + " gems";
        case MissionType::CompleteLevels:
            return "Complete " + target + " levels";
        case MissionType::LoginConsecutive:
            return "Login " + target + " consecutive days";
        case MissionType::CompleteALevelNoDamage:
            return "Complete a level with no damage taken";
        case MissionType::WatchVideo:
            return "Watch a video for free gems";
    }
    return {};
}

// An empty result also means "not counted": InitMission hides the slider for such missions.
std::string ItemMissionUI::ProgressText(const MissionAction& m) {
    switch (m.missionType) {
        case MissionType::CompleteALevelNoDamage:
        case MissionType::WatchVideo:
            return {};
        default:
            return std::to_string(m.countProgress) + "/" + std::to_string(m.Target());
    }
}

// The loop has no end and `tweenClaim` is the only handle to it, so StopPulse must run before
// another start or the earlier tween could no longer be stopped.
void ItemMissionUI::StartPulse() {
    if (!buttonClaim) return;
    tweenClaim = DOScale(buttonClaim->transform(), kPulseScale, kPulseTime)
                     .SetEase(Ease::Linear)
                     .SetLoops(-1, LoopType::Yoyo)
                     .SetTarget(buttonClaim.get());
}

void ItemMissionUI::StopPulse() {
    if (tweenClaim) tweenClaim.Kill(false);
    tweenClaim = {};
}

void ItemMissionUI::SetButton(void (ItemMissionUI::*action)(), const AssetRef<Sprite>& sprite) {
    if (!buttonClaim) return;
    // Rows are set up again and again on the same button; without clearing, one click would run
    // each action added so far.
    buttonClaim->onClick.RemoveAllListeners();
    if (action) {
        Ref<ItemMissionUI> self(this);
        buttonClaim->onClick.AddListener([self, action] {
            if (self) (self.get()->*action)();
        });
    }
    if (auto* image = buttonClaim->GetComponent<Image>()) image->sprite = sprite;
}

void ItemMissionUI::InitMission(int indexSlot, std::shared_ptr<MissionAction> missionInit) {
    if (iconTarget) iconTarget->SetActive(true);
    if (iconAds) iconAds->SetActive(false);
    StopPulse();
    // The pulse may have been stopped between two sizes, so the button returns to full size before
    // a new pulse starts from it.
    if (buttonClaim) buttonClaim->transform()->SetLocalScale(Vector3::one());

    mission = std::move(missionInit);
    index = indexSlot;
    if (!mission) {
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    if (des) des->text = Description(*mission);
    if (progress) progress->text = ProgressText(*mission);
    if (gemPrize) gemPrize->text = std::to_string(mission->Prize());
    if (sliderProgress) {
        const int target = mission->Target();
        const bool counted = !ProgressText(*mission).empty();
        sliderProgress->gameObject()->SetActive(counted);
        // Progress 3 of 12 gives 0.25; a target of zero gives 0 instead of a division by zero.
        sliderProgress->SetValueWithoutNotify(
            target > 0 ? static_cast<float>(mission->countProgress) / static_cast<float>(target) : 0.0f);
    }

    // Tested before the mission type, so a finished video mission offers the claim and not another
    // video.
    if (mission->isFinish) {
        StartPulse();
        SetButton(&ItemMissionUI::Claim, spriteClaim);
    } else if (mission->missionType == MissionType::WatchVideo) {
        StartPulse();
        if (iconTarget) iconTarget->SetActive(false);
        if (iconAds) iconAds->SetActive(true);
        SetButton(&ItemMissionUI::WatchVideo, spriteClaim);
    } else {
        // Nothing to take yet: no action, the locked image (as a claim leaves the button).
        SetButton(nullptr, spriteLock);
    }
}

// Compares the pointer, not the content: a new mission of the same type and target in this slot
// does not match. The index is checked before it is used on the slots.
bool ItemMissionUI::StillInSlot(const std::shared_ptr<MissionAction>& m) const {
    ::MissionSoftData* record = SaveData::MissionSoftData();
    return m && record && record->HasMissions() && index >= 0 && index < MissionSoftData::kSlots &&
           record->MissionActions()[index] == m;
}

void ItemMissionUI::Claim() {
    const std::shared_ptr<MissionAction> claimed = mission;
    if (!StillInSlot(claimed)) {
        Debug::LogWarning("[ItemMissionUI] row " + std::to_string(index) +
                          ": the mission to claim is no longer in its slot; nothing paid");
        return;
    }
    if (AudioManager* audio = AudioManager::Instance()) audio->ButtonClickSound();
    // The prize is read and paid before ResetData and the slot change touch the mission.
    SaveData::SetGem(SaveData::Gem() + claimed->Prize());
    claimed->OnCompleMission();
    claimed->ResetData();
    // Once another mission sits in the slot, StillInSlot rejects the old one, so a repeated claim
    // pays nothing.
    SaveData::MissionSoftData()->GetNewMission(index);
    // The slots are stored at once: a claim that a later crash could undo would pay twice.
    SaveData::SaveMissionData();
    // Locks the button until the row is set up again; with no home panel found, it stays locked.
    SetButton(nullptr, spriteLock);
    if (MissionController* controller = MissionController::Instance()) controller->GetMissionSlot();
    if (HomePanel* home = FindObjectOfType<HomePanel>()) {
        home->ShowEffectCoin(index);
        home->InitQuest();
    }
}

void ItemMissionUI::WatchVideo() {
    const std::shared_ptr<MissionAction> watched = mission;
    // The row can be destroyed before the ad answers, so the callback tests this reference first.
    Ref<ItemMissionUI> self(this);
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowRewarded(
            [self, watched] {
                // The reward claims the mission the ad was asked for, never whatever the row
                // shows by the time the network answers.
                if (self && self->mission == watched) self->Claim();
            },
            {kRewardPlacement});
    } else {
        Debug::LogWarning("[ItemMissionUI] no ads manager in the scene; the video cannot play");
    }
    if (AudioManager* audio = AudioManager::Instance()) audio->ButtonClickSound();
    // If the reward has already been claimed by now, the slot holds another mission and the old
    // one must not progress.
    if (StillInSlot(watched)) watched->CheckProgress();
    if (HomePanel* home = FindObjectOfType<HomePanel>()) home->InitQuest();
}
