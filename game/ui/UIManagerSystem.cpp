#include "game/ui/UIManagerSystem.h"

#include "engine/core/StateDump.h"
#include "engine/tween/Tween.h"
#include "game/core/EventDispatcher.h"
#include "game/ads/AdsManager.h"

// Screens are built alongside the coordinator; a screen class that is not in this build is
// shown by name, which ends in the manager's missing-template error like a missing asset.
#if __has_include("game/screens/HomePanel/HomePanel.h")
#include "game/screens/HomePanel/HomePanel.h"
#define NB_HAS_HOME_PANEL 1
#endif
#if __has_include("game/screens/ResultPanel/ResultPanel.h")
#include "game/screens/ResultPanel/ResultPanel.h"
#define NB_HAS_RESULT_PANEL 1
#endif
#if __has_include("game/screens/GifBoxPanel/GifBoxPanel.h")
#include "game/screens/GifBoxPanel/GifBoxPanel.h"
#define NB_HAS_GIFBOX_PANEL 1
#endif
#include "game/screens/IngamePanel/IngamePanel.h"

NB_REGISTER_COMPONENT(UIManagerSystem);

void UIManagerSystem::Awake() {
    InstallResetHook();
    auto* bus = EventDispatcher::Instance();
    bus->AddListener<EventKey::StartNewGame>(this, &UIManagerSystem::StartNewGame);
    bus->AddListener<EventKey::EndGame>(this, &UIManagerSystem::FisnishLevel);
    Ref<UIManagerSystem> self(this);
    StateDump::AddReporter("Panels", [self]() -> Json {
        if (!self) return Json::object();
        return self->DumpState();
    });
}

void UIManagerSystem::Start() {
    Ref<UIManagerSystem> self(this);
    Tween::DelayedCall(kHomeDelay, [self] {
        if (!self) return;
#ifdef NB_HAS_HOME_PANEL
        self->Show<HomePanel>({}, ShowType::KeepCurrent);
#else
        self->ShowPanel("HomePanel", {}, ShowType::KeepCurrent);
#endif
    });
}

void UIManagerSystem::OnDestroy() {
    if (auto* bus = EventDispatcher::Instance()) {
        bus->RemoveListener<EventKey::StartNewGame>(this, &UIManagerSystem::StartNewGame);
        bus->RemoveListener<EventKey::EndGame>(this, &UIManagerSystem::FisnishLevel);
    }
    StateDump::RemoveReporter("Panels");
}

void UIManagerSystem::StartNewGame(const EventKey::StartNewGame& data) {
    if (IngamePanel* hud = Show<IngamePanel>({}, ShowType::KeepCurrent))
        hud->InitData(data.enemyConditon, data.isLevelFOG);
}

void UIManagerSystem::FisnishLevel(const EventKey::EndGame& data) {
    HideAll();
    ShowResult(data.isWin);  // with an empty stack the show type makes no difference
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial({});
}

void UIManagerSystem::ShowResult(bool isWin) {
#ifdef NB_HAS_RESULT_PANEL
    if (ResultPanel* result = Show<ResultPanel>({}, ShowType::KeepCurrent)) result->InitResult(isWin);
#else
    (void)isWin;
    ShowPanel("ResultPanel", {}, ShowType::KeepCurrent);
#endif
}

void UIManagerSystem::ShowGiftPanel(bool isGiftSkin) {
#ifdef NB_HAS_GIFBOX_PANEL
    if (GifBoxPanel* gift = Show<GifBoxPanel>({}, ShowType::KeepCurrent)) gift->InitGift(isGiftSkin);
#else
    (void)isGiftSkin;
    ShowPanel("GifBoxPanel", {}, ShowType::KeepCurrent);
#endif
}

void UIManagerSystem::ShowRatePopup() {
    HideAll();
    // A build without the rating popup must not leave the player on an empty screen.
    if (!ShowPanel("RateUsPopup", {}, ShowType::KeepCurrent)) ShowPanel("HomePanel", {}, ShowType::KeepCurrent);
}

void UIManagerSystem::ShowNotify() {
    if (Panel* popup = ShowPanel("NotifyPopup", {}, ShowType::KeepCurrent))
        popup->transform()->SetAsLastSibling();
}

Json UIManagerSystem::DumpState() const {
    auto entry = [](const Ref<Panel>& p) {
        Json e = Json::object();
        e["name"] = p->TypeName();
        e["shown"] = p->gameObject()->activeSelf();
        return e;
    };
    Json stack = Json::array();
    for (const Ref<Panel>& p : activing)
        if (p) stack.push_back(entry(p));
    Json known = Json::array();
    for (const Ref<Panel>& p : panels)
        if (p) known.push_back(entry(p));
    Json out = Json::object();
    out["stack"] = stack;  // bottom first, the top screen last
    out["panels"] = known;
    return out;
}
