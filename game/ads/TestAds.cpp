/*
 * Forwards parameterless calls, such as button presses, to the matching AdsManager methods, so
 * each ad type can be tried by hand. The full-screen requests add fixed placement names, and the
 * rewarded one counts its rewards on screen.
 */
#include "game/ads/TestAds.h"

#include "game/ads/AdsManager.h"

namespace {
// Does nothing when there is no manager, so the calls below need no check of their own.
template <class F>
void WithAds(F&& f) {
    if (AdsManager* ads = AdsManager::Instance()) f(*ads);
}
}  // namespace

void TestAds::ShowBanner() {
    WithAds([](AdsManager& a) { a.ShowBanner(); });
}
void TestAds::HideBanner() {
    WithAds([](AdsManager& a) { a.HideBanner(); });
}
void TestAds::DestroyBanner() {
    WithAds([](AdsManager& a) { a.DestroyBanner(); });
}
void TestAds::ShowMREC() {
    WithAds([](AdsManager& a) { a.ShowMREC(); });
}
void TestAds::HideMREC() {
    WithAds([](AdsManager& a) { a.HideMREC(); });
}
void TestAds::DestroyMREC() {
    WithAds([](AdsManager& a) { a.DestroyMREC(); });
}
void TestAds::ShowAppOpen() {
    WithAds([](AdsManager& a) { a.ShowAppOpen(); });
}
void TestAds::ShowInterstitial() {
    WithAds([](AdsManager& a) { a.ShowInterstitial({"Level Complete"}); });
}

void TestAds::ShowRewarded() {
    Ref<TestAds> self(this);
    WithAds([self](AdsManager& a) {
        a.ShowRewarded(
            [self] {
                if (!self) return;
                // Reached only for an earned reward, so a video closed early leaves the count as
                // it was.
                self->counter++;
                if (self->RewardCounter) self->RewardCounter->text = std::to_string(self->counter);
            },
            {"Counter Incremented"});
    });
}
