/*
 * Handles a star rating and the ways out of the prompt. Enabling it resets the page and counts the
 * showing; a star press then marks the game as rated, lights the stars and, after a delay, leads
 * either to the store link or to the low-rating page. The value comes from the pressed object's
 * name, so the star controls must be named with plain numbers. answered_ lets one valid press
 * through per showing.
 */
#include "game/screens/RateUsPopup/RateUsPopup.h"

#include <charconv>

#include "engine/assets/FieldVisitor.h"
#include "engine/device/UrlLauncher.h"
#include "engine/tween/Tween.h"
#include "game/data/SaveData.h"
#include "game/screens/HomePanel/HomePanel.h"
#include "game/ui/UIManagerSystem.h"

namespace {
void ShowHome() {
    if (UIManagerSystem* ui = UIManagerSystem::Instance())
        ui->Show<HomePanel>({}, UIManagerSystem::ShowType::KeepCurrent);
}
}  // namespace

void RateUsPopup::Fields(FieldVisitor& v) {
    Panel::Fields(v);
    v("closeButton", closeButton);
    v("laterButton", laterButton);
    v("stars", stars);
    v("starButtons", starButtons);
    v("popupLowRate", popupLowRate);
    v("mainRate", mainRate);
    v("link", link);
}

void RateUsPopup::Awake() {
    Ref<RateUsPopup> self(this);
    if (closeButton)
        closeButton->onClick.AddListener([self] {
            if (self) self->buttonClose();
        });
    if (laterButton)
        laterButton->onClick.AddListener([self] {
            if (self) self->RateLater();
        });
    for (const Ref<RippleButton>& star : starButtons) {
        if (!star) continue;
        Ref<GameObject> control(star->gameObject());
        star->onClick.AddListener([self, control] {
            if (self && control) self->ButtonStarClicked(control.get());
        });
    }
}

void RateUsPopup::OnEnable() {
    InitRate();
}

void RateUsPopup::InitRate() {
    SaveData::SetCountShowRate(SaveData::CountShowRate() + 1);
    answered_ = false;
    if (mainRate) mainRate->SetActive(true);
    if (popupLowRate) popupLowRate->SetActive(false);
    for (const Ref<GameObject>& star : stars)
        if (star) star->SetActive(false);
}

void RateUsPopup::ButtonStarClicked(const GameObject* pressed) {
    if (!pressed || answered_) return;
    const std::string& name = pressed->name;
    int value = 0;
    // The whole name has to be consumed: "4" gives 4, while "4a" stops early and an empty name
    // gives an error. Both are refused without using up the showing's one answer.
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
    if (ec != std::errc{} || end != name.data() + name.size()) {
        Debug::LogWarning("[RateUs] star control '" + name + "' is not named with its value");
        return;
    }
    answered_ = true;
    starCount = value;
    // Indexes start at 0, so a rating of 3 lights stars 0, 1 and 2 and turns the others off.
    for (size_t i = 0; i < stars.size(); ++i)
        if (stars[i]) stars[i]->SetActive(static_cast<int>(i) < starCount);
    SaveData::SetHasRateUs(true);
    Ref<RateUsPopup> self(this);
    if (starCount > 4) {
        Tween::DelayedCall(kStoreDelay, [self] {
            if (!self) return;
            self->Hide();
            ShowHome();
            UrlLauncher::OpenURL(self->link);
        });
    } else {
        Tween::DelayedCall(kLowPageDelay, [self] {
            if (!self) return;
            if (self->popupLowRate) self->popupLowRate->SetActive(true);
            if (self->mainRate) self->mainRate->SetActive(false);
        });
    }
}

// Clears the rated flag as well as leaving, whereas buttonClose leaves the flag as it was.
void RateUsPopup::RateLater() {
    SaveData::SetHasRateUs(false);
    ShowHome();
    Hide();
}

void RateUsPopup::buttonClose() {
    ShowHome();
    Hide();
}
