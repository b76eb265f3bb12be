// The few ad requests the UI kit makes, kept in one place so the buttons and the coordinator
// do not depend on the rest of the ads manager's surface.
#pragma once

#include <functional>
#include <string>
#include <vector>

class AdsBridge {
public:
    AdsBridge() = delete;
    // Interstitial through the scene's ads manager; nothing when there is none.
    static void ShowInterstitial(const std::vector<std::string>& placements);
    // Rewarded video; `onReward` runs only when the ad reports the reward. Returns false when
    // no ads manager (or no rewarded support) is present, after a log line.
    static bool ShowRewarded(std::function<void()> onReward, const std::vector<std::string>& placements);
};
