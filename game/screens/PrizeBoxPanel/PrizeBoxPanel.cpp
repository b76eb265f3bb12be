/*
 * Runs one showing of a chest screen, from drawing the rewards to leaving for the home screen.
 * Enabling raises the stored showing number, fills dataBox with what the chests can hold, draws
 * reward from it and resets the slots. A tapped slot spends a key, takes its reward through GetBox
 * and calls OnOpenBox, which uses the key count and isGetKey to choose between playing on,
 * offering the ad and closing. InitPrizeBox has to run before InitPrize, which copies its rewards
 * out of dataBox.
 */
#include "game/screens/PrizeBoxPanel/PrizeBoxPanel.h"

#include <algorithm>
#include <cstdio>

#include "engine/assets/FieldVisitor.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/Tween.h"
#include "game/ads/AdsManager.h"
#include "game/data/ResourcesData.h"
#include "game/data/SaveData.h"
#include "game/screens/HomePanel/HomePanel.h"
#include "game/ui/CoinBurst.h"
#include "game/ui/UIManagerSystem.h"

namespace {
void SetShown(const Ref<RippleButton>& b, bool shown) {
    if (b) b->gameObject()->SetActive(shown);
}
constexpr Vector2 kCoinSpread{60, 40};  // screen pixels around the opened chest
}  // namespace

void PrizeBoxPanel::Fields(FieldVisitor& v) {
    Panel::Fields(v);
    v("times", times);
    v("iconSkin", iconSkin);
    v("offerSkin", offerSkin);
    v("slots", slots);
    v("keyObj", keyObj);
    v("groupKey", groupKey);
    v("getKey", getKey);
    v("noThanks", noThanks);
    v("effectCoin", effectCoin);
    v("gemTarget", gemTarget);
}

void PrizeBoxPanel::Awake() {
    for (const Ref<SlotPrizeBox>& slot : slots)
        if (slot) slot->main = this;
    Ref<PrizeBoxPanel> self(this);
    if (getKey)
        getKey->onClick.AddListener([self] {
            if (self) self->GetKeyByAds();
        });
    if (noThanks)
        noThanks->onClick.AddListener([self] {
            if (self) self->OnNoThank();
        });
}

void PrizeBoxPanel::OnEnable() {
    transform()->SetAsLastSibling();
    timeOpenPrize = PlayerPrefs::GetInt(SaveKeys::TimeOpenPrize, SaveKeys::TimeOpenPrizeDefault) + 1;
    // Counted as soon as it shows: its chests spend keys at once, so a game closed while it is
    // open must not come back with keys spent on a showing that never happened.
    PlayerPrefs::SetInt(SaveKeys::TimeOpenPrize, timeOpenPrize);
    InitPrizeBox();
    InitPrize();
    // Cleared before OnOpenBox reads it: left set from the last showing, an empty key count would
    // close the box instead of offering the ad.
    isGetKey = false;
    for (const Ref<SlotPrizeBox>& slot : slots)
        if (slot) slot->ResetData();
    OnOpenBox();
}

void PrizeBoxPanel::OnDisable() {
    PlayerPrefs::SetInt(SaveKeys::TimeOpenPrize, timeOpenPrize);
    // A pending no-thanks or close call would otherwise act on a panel that has already gone from
    // view.
    if (tweenNoThank) tweenNoThank.Kill(false);
    if (closeCall_) closeCall_.Kill(false);
    for (const Ref<RectTransform>& coin : effectCoin)
        if (coin) coin->gameObject()->SetActive(false);
}

// Builds the nine catalogue entries. Gems rise by kGemStep, so entry 0 holds 25 and entry 7 holds
// 200. Entry 8 is a prize-room skin the player does not own yet, or 225 gems when none is left.
void PrizeBoxPanel::InitPrizeBox() {
    std::vector<int> pool;
    percentage.clear();
    maxRandom = 0;
    if (auto catalogue = ResourcesData::SkinCatalogue())
        for (const SkinsData& skin : catalogue->skinDatas)
            if (skin.skinType == SkinType::PrizeRoom && !SaveData::SkinOwned(skin.id)) {
                // pool and percentage grow together, so the index drawn from the weights also
                // finds the skin id.
                pool.push_back(skin.id);
                percentage.push_back(skin.valuePercent);
                maxRandom += skin.valuePercent;
            }
    const bool withSkin = !pool.empty();
    const int gemChests = withSkin ? kChests - 1 : kChests;
    for (int j = 0; j < gemChests; ++j) dataBox[j] = {ClassifyPrizeBox::Gem, kGemStep * (j + 1)};
    if (!withSkin) {
        rewardSkinId = -1;
        if (iconSkin) iconSkin->gameObject()->SetActive(false);
        if (offerSkin) offerSkin->SetActive(false);
        return;
    }
    rewardSkinId = pool[static_cast<size_t>(WeightedSkinDraw(percentage))];
    dataBox[kChests - 1] = {ClassifyPrizeBox::Box, rewardSkinId};
    if (offerSkin) offerSkin->SetActive(true);
    if (iconSkin) {
        iconSkin->gameObject()->SetActive(true);
        iconSkin->SetSprite(SaveData::GetIconSinById(rewardSkinId));
    }
}

// With six rows, showing 6 uses row (6 - 6) % 3 + 3 = 3, showing 8 uses row 5 and showing 9 is
// back at row 3. With four rows the tail is 3, so showings 4, 5 and 6 use rows 1, 2 and 3.
int PrizeBoxPanel::OpenTime(int n, int rows) {
    if (n < 0 || rows <= 0) return 0;
    if (n < rows) return n;
    // Past the table rows 3, 4, 5 repeat. A table shorter than six rows (authored content)
    // would index past its end that way; it cycles its own last rows instead.
    if (rows >= 6) return (n - rows) % 3 + 3;
    const int tail = std::min(rows, 3);
    return (n - rows) % tail + rows - tail;
}

void PrizeBoxPanel::InitPrize() {
    const TimeOpenPrizeBox row =
        times.empty() ? TimeOpenPrizeBox{}
                      : times[static_cast<size_t>(OpenTime(timeOpenPrize, static_cast<int>(times.size())))];
    reward.assign(kRewards, PrizeBoxData{});
    std::vector<bool> isSkin(kRewards, false);
    char buf[160];
    std::string trace = "Prize box Time: " + std::to_string(timeOpenPrize) + "\n";
    const float p1 = Random::Range(0.0f, 100.0f);
    std::snprintf(buf, sizeof buf, "Percent last chest: %g, percent needed %g.\n", double(p1),
                  double(row.PercentLastBox));
    trace += buf;
    // Two draws place the skin: the first decides whether this showing has it, the second whether
    // it comes first or at a later position. With no rows authored, the default row's 100 percent
    // applies to both.
    if (p1 < row.PercentLastBox) {
        const float p2 = Random::Range(0.0f, 100.0f);
        std::snprintf(buf, sizeof buf, "Get last chest on first: %g, percent needed %g.", double(p2),
                      double(row.PercentFirstTimeOpen));
        trace += buf;
        const int k = p2 < row.PercentFirstTimeOpen ? 0 : Random::Range(1, 3);
        reward[k] = dataBox[kChests - 1];
        // Without a prize-room skin entry 8 is a gem chest; it is drawn over like the others.
        isSkin[k] = reward[k].TypePrize == ClassifyPrizeBox::Box;
    }
    for (int i = 0; i < kRewards; ++i) {
        if (isSkin[i]) continue;
        // A band of 12.5 percent stands for one gem amount: a draw of 30 drops to 17.5, then to 5,
        // giving j = 2 and 75 gems. Even a draw of 100 stops at j = 7, so this loop does not reach
        // the last entry.
        float p = Random::Range(0.0f, 100.0f);
        const float drawn = p;
        int j = 0;
        while (p > kGemBand) {
            p -= kGemBand;
            ++j;
        }
        reward[i] = dataBox[j];
        std::snprintf(buf, sizeof buf, "\nBox: %d:Random percent: %.2f%%. => Chest %d ", i, double(drawn), j);
        trace += buf;
    }
    timeOpenBox = 0;
    Debug::Log(trace);
}

PrizeBoxData PrizeBoxPanel::GetBox() {
    // Clamped, so an opening past the sixth would repeat the last reward rather than read beyond
    // the vector.
    const PrizeBoxData out = reward[static_cast<size_t>(std::min(timeOpenBox, kRewards - 1))];
    ++timeOpenBox;
    return out;
}

void PrizeBoxPanel::OnOpenBox() {
    const int keys = SaveData::Key();
    for (size_t i = 0; i < keyObj.size(); ++i)
        if (keyObj[i]) keyObj[i]->SetActive(static_cast<int>(i) < keys);
    // A stored count below zero holds no key either; treating it as keys would leave the
    // player before chests that refuse to open and no way out.
    if (keys > 0) {
        if (groupKey) groupKey->SetActive(true);
        SetShown(getKey, false);
        SetShown(noThanks, false);
    } else if (isGetKey) {
        // A close already scheduled is left to run, so a repeated call does not start another.
        if (closeCall_) return;
        Ref<PrizeBoxPanel> self(this);
        closeCall_ = Tween::DelayedCall(kCloseDelay, [self] {
            if (self) self->Leave();
        });
    } else {
        if (groupKey) groupKey->SetActive(false);
        SetShown(getKey, true);
        if (tweenNoThank) tweenNoThank.Kill(false);
        Ref<RippleButton> button = noThanks;
        tweenNoThank = Tween::DelayedCall(kNoThanksDelay, [button] { SetShown(button, true); });
    }
}

void PrizeBoxPanel::GetKeyByAds() {
    if (isGetKey) return;
    Ref<PrizeBoxPanel> self(this);
    AdsManager* ads = AdsManager::Instance();
    if (!ads) {
        Debug::LogWarning("[PrizeBox] no ads manager in the scene; the extra keys need a rewarded video");
        return;
    }
    ads->ShowRewarded(
        [self] {
            if (self) self->OnRewardKeys();
        },
        {kPlacement});
}

void PrizeBoxPanel::OnRewardKeys() {
    // A reward that lands after the player left, or a second one, grants nothing more.
    if (isGetKey || !isActiveAndEnabled()) return;
    if (tweenNoThank) tweenNoThank.Kill(false);
    // The keys are set before OnOpenBox so that it takes the branch that hides the ad offer and
    // the no-thanks button.
    SaveData::SetKey(kKeys);
    OnOpenBox();
    isGetKey = true;
}

void PrizeBoxPanel::OnNoThank() {
    Leave();
}

void PrizeBoxPanel::Leave() {
    // Forgotten before Hide, so OnDisable does not kill the delayed call that may be running this
    // very method, and the next showing can schedule its own close.
    closeCall_ = {};
    Hide();
    if (UIManagerSystem* ui = UIManagerSystem::Instance())
        ui->Show<HomePanel>({}, UIManagerSystem::ShowType::KeepCurrent);
}

void PrizeBoxPanel::FlyGems(GameObject* chest) {
    auto* rt = chest ? chest->GetComponent<RectTransform>() : nullptr;
    if (!rt) return;
    CoinBurst::Fly(effectCoin, rt->position(), kCoinSpread, gemTarget);
}
