/*
 * Runs the shop screen: its tabs, the gem counter, gems earned by ads and the random unlock of
 * regular skins. Each opening starts on the regular tab, which also refreshes the prices and the
 * counter. An unlock takes the gems and draws the winner first, then plays a series of card pops
 * as show, and only the last pop buys the skin. The pool in listSkinLock, the drawn index and the
 * unlockInFlight_ flag tie these delayed steps together, so the pool must not change until the
 * unlock finishes.
 */
#include "game/screens/ShopPanel/ShopPanel.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "game/ads/AdsManager.h"
#include "game/data/SaveData.h"
#include "game/data/SkinHardData.h"
#include "game/gameplay/AudioManager.h"
#include "game/screens/HomePanel/HomePanel.h"
#include "game/ui/UIManagerSystem.h"

namespace {
// The values double as indices into the tabs array in ShowTab, so both must keep the same order.
enum Tab { kRegular = 0, kPremium = 1, kPrizeRoom = 2 };
const Color kTabOn{1, 1, 1, 1};
const Color kTabOff{0.5f, 0.5f, 0.5f, 1};
}  // namespace

void ShopPanel::Fields(FieldVisitor& v) {
    Panel::Fields(v);
    v("tabRegular", tabRegular);
    v("tabPremium", tabPremium);
    v("tabPrizeRoom", tabPrizeRoom);
    v("closeButton", closeButton);
    v("objRegular", objRegular);
    v("objPremium", objPremium);
    v("objPrizeRoom", objPrizeRoom);
    v("botRegular", botRegular);
    v("botPrizeRoom", botPrizeRoom);
    v("btnUnlockRandom", btnUnlockRandom);
    v("textGemUnlockRandom", textGemUnlockRandom);
    v("btnGetGemByAds", btnGetGemByAds);
    v("prizeAds", prizeAds);
    v("contentRegular", contentRegular);
    v("contentPremium", contentPremium);
    v("contentPrizeRoom", contentPrizeRoom);
    v("container", container);
}

void ShopPanel::ClickSound() {
    if (AudioManager* audio = AudioManager::Instance()) audio->ButtonClickSound();
}

void ShopPanel::Awake() {
    Ref<ShopPanel> self(this);
    // The member function pointer is captured by value, so one lambda serves every button; self is
    // checked again at click time.
    auto bind = [self](Ref<RippleButton>& button, void (ShopPanel::*fn)()) {
        if (button)
            button->onClick.AddListener([self, fn] {
                if (self) (self.get()->*fn)();
            });
    };
    bind(tabRegular, &ShopPanel::OnTabRegular);
    bind(tabPremium, &ShopPanel::OnTabPremium);
    bind(tabPrizeRoom, &ShopPanel::OnTabPrizeRoom);
    bind(closeButton, &ShopPanel::OnClose);
    bind(btnUnlockRandom, &ShopPanel::UnlockRandomSkin);
    bind(btnGetGemByAds, &ShopPanel::GetGemByAds);
    // The catalogue reaches the lists through the container, which splits it on its creation.
}

void ShopPanel::OnEnable() {
    OnTabRegular();
}

void ShopPanel::ShowTab(int tab) {
    if (objRegular) objRegular->SetActive(tab == kRegular);
    if (objPremium) objPremium->SetActive(tab == kPremium);
    if (objPrizeRoom) objPrizeRoom->SetActive(tab == kPrizeRoom);
    // Only the regular and prize-room tabs have a bottom bar; on the premium tab both are off.
    if (botRegular) botRegular->SetActive(tab == kRegular);
    if (botPrizeRoom) botPrizeRoom->SetActive(tab == kPrizeRoom);
    const Ref<RippleButton>* tabs[] = {&tabRegular, &tabPremium, &tabPrizeRoom};
    for (int i = 0; i < 3; ++i)
        if (*tabs[i])
            if (Image* img = (*tabs[i])->gameObject()->GetComponent<Image>())
                img->color = i == tab ? kTabOn : kTabOff;
}

void ShopPanel::OnTabRegular() {
    ClickSound();
    // An unlock whose gems are taken keeps the button closed until its skin is bought, also
    // when the shop is left and opened again in between.
    if (!unlockInFlight_) isRandomDone = true;
    if (textGemUnlockRandom)
        textGemUnlockRandom->text = std::to_string(SaveData::Gem()) + "/" + std::to_string(Price());
    // Uses the same product as AddGems, so the label shows what the next ad pays.
    if (prizeAds) prizeAds->text = "+" + std::to_string(SaveData::CountGetGemAds() * kAdsGems);
    ShowTab(kRegular);
    StartCounter(CurrentValue, SaveData::Gem());
}

void ShopPanel::OnTabPremium() {
    ClickSound();
    ShowTab(kPremium);
}

void ShopPanel::OnTabPrizeRoom() {
    ClickSound();
    ShowTab(kPrizeRoom);
}

void ShopPanel::OnClose() {
    ClickSound();
    Hide();
    if (UIManagerSystem* ui = UIManagerSystem::Instance())
        ui->ShowPanel(HomePanel::kTypeName, {}, UIManagerSystem::ShowType::KeepCurrent);
}

void ShopPanel::GetGemByAds() {
    ClickSound();
    AdsManager* ads = AdsManager::Instance();
    if (!ads) {
        Debug::LogError("ShopPanel: no ads manager in the scene; no video can be offered");
        return;
    }
    Ref<ShopPanel> self(this);
    ads->ShowRewarded(
        [self] {
            if (self) self->AddGems();
        },
        {"Gems "});
}

void ShopPanel::AddGems() {
    // Pays before raising the count, so the player gets the amount on the label. With a count of 2
    // this ad pays 2 * kAdsGems and the next one 3 * kAdsGems.
    SaveData::SetGem(SaveData::Gem() + SaveData::CountGetGemAds() * kAdsGems);
    SaveData::SetCountGetGemAds(SaveData::CountGetGemAds() + 1);
    OnTabRegular();
}

// ---- counting text ----

void ShopPanel::StartCounter(int start, int target) {
    // Two running counts would overwrite each other's text in the same label.
    if (counter_) StopRoutine(counter_);
    counter_ = {};
    // While the panel is inactive no routine is started; the final amount is written at once.
    if (!isActiveAndEnabled()) {
        CurrentValue = SaveData::Gem();
        if (textGemUnlockRandom)
            textGemUnlockRandom->text = std::to_string(CurrentValue) + "/" + std::to_string(Price());
        return;
    }
    counter_ = StartRoutine(IETextCounter(start, target));
}

Routine ShopPanel::IETextCounter(int start, int target) {
    float clock = 0.0f;
    while (clock < kCounterTime) {
        // Linear in time: from 100 to 200, halfway through kCounterTime, value is 150.
        const float t = Mathf::Clamp01(clock / kCounterTime);
        const int value =
            static_cast<int>(static_cast<float>(start) + static_cast<float>(target - start) * t);
        if (textGemUnlockRandom)
            textGemUnlockRandom->text = std::to_string(value) + "/" + std::to_string(Price());
        co_await NextFrame{};
        clock += Time::deltaTime;
    }
    // Takes the saved amount rather than target, so the label ends on the real balance.
    // CurrentValue is the start of the next count.
    CurrentValue = SaveData::Gem();
    if (textGemUnlockRandom)
        textGemUnlockRandom->text = std::to_string(CurrentValue) + "/" + std::to_string(Price());
}

// ---- random unlock ----

void ShopPanel::UnlockRandomSkin() {
    ClickSound();
    const int price = Price();
    // isRandomDone stays false until the regular tab refreshes after an unlock, while
    // unlockInFlight_ covers only the time up to the purchase; both must allow a new draw.
    if (!isRandomDone || unlockInFlight_ || SaveData::Gem() < price || !container) return;
    listSkinLock.clear();
    percentage.clear();
    maxRandom = 0;
    const auto& regular = container->ListSkinRegular;
    for (size_t i = 0; i < regular.size(); ++i) {
        if (SaveData::SkinOwned(regular[i].id)) continue;
        // The pool holds positions in the regular list, not skin ids, because RegularItem and
        // ListSkinRegular are both indexed by position. percentage runs parallel to it.
        listSkinLock.push_back(static_cast<int>(i));
        percentage.push_back(regular[i].valuePercent);
        maxRandom += regular[i].valuePercent;
    }
    // Checked before any gems are taken, so a player who owns every regular skin pays nothing.
    if (listSkinLock.empty()) return;

    isRandomDone = false;
    unlockInFlight_ = true;
    SaveData::SetGem(SaveData::Gem() - price);
    StartCounter(CurrentValue, SaveData::Gem());
    // The result indexes listSkinLock and is fixed before the first pop. The pops pick their own
    // cards and have no influence on it.
    const int result = WeightedSkinDraw(percentage, maxRandom > 0 ? Random::Range(0, maxRandom) : 0);

    Ref<ShopPanel> self(this);
    // A pool of one skips Pop, whose search for a different entry could never end with a single
    // candidate.
    if (listSkinLock.size() == 1) {
        PopItem(listSkinLock[0], [self, result] {
            if (!self) return;
            if (ItemRegular* item =
                    self->container ? self->container->RegularItem(self->listSkinLock[0]) : nullptr)
                item->SetHighlight(true);
            self->FinishUnlock(result);
        });
        return;
    }
    // All pops are scheduled up front, at 0, 1, 2 and so on times kPopInterval.
    for (int step = 0; step < kPops; ++step)
        Tween::DelayedCall(kPopInterval * static_cast<float>(step), [self, step, result] {
            if (self) self->Pop(step, result);
        });
}

void ShopPanel::Pop(int step, int result) {
    // Each pop lights a pool entry other than the one before it (the first avoids entry 0).
    if (step == 0) lastPop_ = 0;
    const int n = static_cast<int>(listSkinLock.size());
    // pick is used as an index, so this relies on Range leaving out its upper bound n.
    int pick = Random::Range(0, n);
    while (pick == lastPop_) pick = Random::Range(0, n);
    lastPop_ = pick;
    Ref<ShopPanel> self(this);
    const int position = listSkinLock[static_cast<size_t>(pick)];
    if (container)
        if (ItemRegular* item = container->RegularItem(position)) item->SetHighlight(true);
    PopItem(position, [self, step, position, result] {
        if (!self || !self->container) return;
        if (ItemRegular* item = self->container->RegularItem(position)) item->SetHighlight(false);
        // Only the last pop goes on to light the drawn card, which may differ from the card just
        // popped, and to finish the unlock.
        if (step != kPops - 1) return;
        if (ItemRegular* item = self->container->RegularItem(self->listSkinLock[static_cast<size_t>(result)]))
            item->SetHighlight(true);
        self->FinishUnlock(result);
    });
}

void ShopPanel::PopItem(int position, std::function<void()> done) {
    ItemRegular* item = container ? container->RegularItem(position) : nullptr;
    // With no card to animate, done still runs at once, so the unlock behind it is not held up.
    if (!item) {
        if (done) done();
        return;
    }
    Ref<ItemRegular> ref(item);
    DOScale(item->transform(), kPopScale, kPopTime).SetEase(Ease::Flash).OnComplete([ref, done] {
        // Puts the scale back to exactly one, so repeated pops cannot leave a card enlarged.
        if (ref) ref->transform()->SetLocalScale(Vector3::one());
        if (done) done();
    });
}

void ShopPanel::FinishUnlock(int result) {
    // Cleared before the delayed OnTabRegular, which reopens the unlock button only when no unlock
    // is in flight.
    unlockInFlight_ = false;
    if (container && result >= 0 && static_cast<size_t>(result) < listSkinLock.size()) {
        const int id =
            container->ListSkinRegular[static_cast<size_t>(listSkinLock[static_cast<size_t>(result)])].id;
        SaveData::BuySkin(id);
        SaveData::SetCurrentSkin(id);
    }
    SaveData::SetCountUnlockRegular(SaveData::CountUnlockRegular() + 1);
    Ref<ShopPanel> self(this);
    // The delay leaves the winner highlighted for a moment before InitShop resets the faces and
    // shows it as worn.
    Tween::DelayedCall(kRefreshDelay, [self] {
        if (!self) return;
        if (self->container) self->container->InitShop();
        self->OnTabRegular();
    });
}
