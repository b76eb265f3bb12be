// One mission row of the home screen: what the slot's mission asks, how far it is, the gems it
// pays, a progress bar, and one button. The button claims a finished mission's prize or, for
// the watch-video mission, offers a rewarded ad. A pulsing button means there is something to
// take. The home screen refills every row after each claim and every time it is shown.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/AssetRef.h"
#include "engine/render/Sprite.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "game/Engine.h"
#include "game/missions/MissionAction.h"
#include "game/ui/RippleButton.h"

class ItemMissionUI : public Behaviour {
    NB_COMPONENT(ItemMissionUI)
public:
    static constexpr float kPulseScale = 1.1f;
    static constexpr float kPulseTime = 0.4f;  // seconds to grow, and again to shrink
    static constexpr const char* kRewardPlacement = "Reward";

    Ref<TextLabel> des;
    Ref<TextLabel> progress;
    Ref<TextLabel> gemPrize;
    Ref<RippleButton> buttonClaim;
    AssetRef<Sprite> spriteLock;
    AssetRef<Sprite> spriteClaim;
    Ref<GameObject> iconTarget;
    Ref<GameObject> iconAds;
    Ref<Slider> sliderProgress;  // optional: countProgress / target

    int index = 0;
    std::shared_ptr<MissionAction> mission;
    TweenHandle tweenClaim;

    void Fields(FieldVisitor& v) override;
    void OnDestroy() override;

    // Shows the mission of slot `indexSlot` on this row.
    void InitMission(int indexSlot, std::shared_ptr<MissionAction> missionInit);
    // Pays the shown tier's prize, moves the mission to its next tier and hands the slot a new one.
    void Claim();
    // Offers a rewarded ad for the watch-video mission, counting the tap at once.
    void WatchVideo();

    // The description and progress texts of a mission, as the row shows them.
    static std::string Description(const MissionAction& m);
    static std::string ProgressText(const MissionAction& m);

private:
    void SetButton(void (ItemMissionUI::*action)(), const AssetRef<Sprite>& sprite);
    void StartPulse();
    void StopPulse();
    // True while this row's mission is still the one in its slot (an ad's reward may arrive
    // after the slot moved on).
    bool StillInSlot(const std::shared_ptr<MissionAction>& m) const;
};
