/*
 * Drives the inherited panel stack from game events. Awake subscribes to level start and end, and
 * OnDestroy undoes those subscriptions and the state reporter. The handlers show a screen first
 * and then pass it its data, which needs the null check because Show fails when a template is
 * missing.
 */
#include "game/ui/UIManagerSystem.h"

#include "engine/app/Application.h"
#include "engine/core/StateDump.h"
#include "engine/tween/Tween.h"
#include "game/ads/AdsManager.h"
#include "game/core/EventDispatcher.h"

// A screen is shown by its class name; a name with no template ends in the manager's
// missing-template error like a missing asset.
#include "game/screens/GifBoxPanel/GifBoxPanel.h"
#include "game/screens/HomePanel/HomePanel.h"
#include "game/screens/IngamePanel/IngamePanel.h"
#include "game/screens/NotifyPopup/NotifyPopup.h"
#include "game/screens/RateUsPopup/RateUsPopup.h"
#include "game/screens/ResultPanel/ResultPanel.h"

void UIManagerSystem::Awake() {
    // This override does not run the base Awake, so the hook that clears the instance on a world
    // reset has to be installed here.
    InstallResetHook();
    auto* bus = EventDispatcher::Instance();
    bus->AddListener<EventKey::StartNewGame>(this, &UIManagerSystem::StartNewGame);
    bus->AddListener<EventKey::EndGame>(this, &UIManagerSystem::FisnishLevel);
    Ref<UIManagerSystem> self(this);
    StateDump::AddReporter("Panels", [self]() -> Json {
        // The reporter holds a Ref, so a dump taken after the manager is gone yields an empty
        // object.
        if (!self) return Json::object();
        return self->DumpState();
    });
}

void UIManagerSystem::Start() {
    Ref<UIManagerSystem> self(this);
    Tween::DelayedCall(kHomeDelay, [self] {
        // The manager may be destroyed before the delay ends.
        if (!self) return;
        self->Show<HomePanel>({}, ShowType::KeepCurrent);
        Application::ReportOnScreen("home screen");
    });
}

void UIManagerSystem::OnDestroy() {
    // The dispatcher can already be gone when the manager is destroyed.
    if (auto* bus = EventDispatcher::Instance()) {
        bus->RemoveListener<EventKey::StartNewGame>(this, &UIManagerSystem::StartNewGame);
        bus->RemoveListener<EventKey::EndGame>(this, &UIManagerSystem::FisnishLevel);
    }
    StateDump::RemoveReporter("Panels");
}

void UIManagerSystem::StartNewGame(const EventKey::StartNewGame& data) {
    // If the HUD is already on the stack, Show reactivates it without a second entry, and InitData
    // still runs with the new level's values.
    if (IngamePanel* hud = Show<IngamePanel>({}, ShowType::KeepCurrent))
        hud->InitData(data.enemyConditon, data.isLevelFOG);
}

void UIManagerSystem::FisnishLevel(const EventKey::EndGame& data) {
    // Empties the stack, so the HUD is not left beneath the result screen.
    HideAll();
    ShowResult(data.isWin);  // with an empty stack the show type makes no difference
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial({});
}

void UIManagerSystem::ShowResult(bool isWin) {
    if (ResultPanel* result = Show<ResultPanel>({}, ShowType::KeepCurrent)) result->InitResult(isWin);
}

void UIManagerSystem::ShowGiftPanel(bool isGiftSkin) {
    if (GifBoxPanel* gift = Show<GifBoxPanel>({}, ShowType::KeepCurrent)) gift->InitGift(isGiftSkin);
}

void UIManagerSystem::ShowRatePopup() {
    HideAll();
    // Without its template the player must not be left on an empty screen.
    if (!Show<RateUsPopup>({}, ShowType::KeepCurrent)) Show<HomePanel>({}, ShowType::KeepCurrent);
}

void UIManagerSystem::ShowNotify() {
    if (NotifyPopup* popup = Show<NotifyPopup>({}, ShowType::KeepCurrent)) {
        // A popup created earlier keeps its old place among the siblings, so it is moved to the
        // end at each show.
        popup->transform()->SetAsLastSibling();
        popup->ShowNotification();
    }
}

Json UIManagerSystem::DumpState() const {
    auto entry = [](const Ref<Panel>& p) {
        Json e = Json::object();
        e["name"] = p->TypeName();
        e["shown"] = p->gameObject()->activeSelf();
        return e;
    };
    Json stack = Json::array();
    // This const method cannot call Compact, so dead handles of destroyed copies may still be in
    // the list and are skipped.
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
