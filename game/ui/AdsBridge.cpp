/*
 * Passes the UI's ad requests on to the current AdsManager. The result of a rewarded request says
 * only that the request was handed over; the reward itself arrives later, if at all, through the
 * callback.
 */
#include "game/ui/AdsBridge.h"

#include "game/Engine.h"
#include "game/ads/AdsManager.h"

namespace {

// The ads manager grows its rewarded call while the UI is built; use it once it is there.
template <class A>
bool CallRewarded(A* ads, std::function<void()> onReward, const std::vector<std::string>& placements) {
    // The test depends on the template parameter, so a manager without this call compiles to the
    // false branch. In a plain function it would be a compile error.
    if constexpr (requires { ads->ShowRewarded(onReward, placements); }) {
        ads->ShowRewarded(std::move(onReward), placements);
        return true;
    } else {
        (void)ads;
        (void)onReward;
        (void)placements;
        return false;
    }
}

}  // namespace

void AdsBridge::ShowInterstitial(const std::vector<std::string>& placements) {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial(placements);
}

bool AdsBridge::ShowRewarded(std::function<void()> onReward, const std::vector<std::string>& placements) {
    AdsManager* ads = AdsManager::Instance();
    if (ads && CallRewarded(ads, std::move(onReward), placements)) return true;
    Debug::LogWarning("[Ads] No rewarded video service in this scene");
    return false;
}
