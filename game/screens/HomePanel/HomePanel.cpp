/*
 * Fills and animates the screen between levels from the values in SaveData, and writes the sound
 * and vibration choices back there. Awake attaches the click handlers and schedules the first
 * InitQuest, which sets initDone; from then on OnEnable refills the mission rows at each showing.
 * Tweens and delayed calls run on after the method that starts them has returned, so their
 * callbacks hold Ref copies and test them before use. The slider and drawer tweens are kept in
 * handles and killed before a new one drives the same object.
 */
#include "game/screens/HomePanel/HomePanel.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/device/Handheld.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "game/data/SaveData.h"
#include "game/gameplay/AudioManager.h"
#include "game/gameplay/GameController.h"
#include "game/screens/IngamePanel/IngamePanel.h"
#include "game/ui/UIManagerSystem.h"

void HomePanel::Fields(FieldVisitor& v) {
    Panel::Fields(v);
    v("buttonPlay", buttonPlay);
    v("buttonShop", buttonShop);
    v("buttonRemoveAds", buttonRemoveAds);
    v("buttonSetting", buttonSetting);
    v("groupSetting", groupSetting);
    v("itemMissionUIs", itemMissionUIs);
    v("sliderGem", sliderGem);
    v("valueSlider", valueSlider);
    v("levelTxt", levelTxt);
    v("gemTarget", gemTarget);
    v("gemMission", gemMission);
    v("effectCoin", effectCoin);
    v("btnSoundOn", btnSoundOn);
    v("btnSoundOff", btnSoundOff);
    v("btnVibrateOn", btnVibrateOn);
    v("btnVibrateOff", btnVibrateOff);
}

std::string HomePanel::LevelCaption(int levelUnlocked) {
    const int shown = levelUnlocked + 1;
    // Index 9 is shown as 10 and gives "Bonus Level 10"; index 10 gives "Level 11".
    return (shown % 10 == 0 ? "Bonus Level " : "Level ") + std::to_string(shown);
}

// The gems are not capped at the price: 12000 gems with two unlocks read "12000/10000".
std::string HomePanel::GemTargetText(int gem, int countUnlockRegular) {
    return std::to_string(gem) + "/" + std::to_string(countUnlockRegular * kRegularSkinPrice);
}

void HomePanel::ClickSound() {
    if (AudioManager* audio = AudioManager::Instance()) audio->ButtonClickSound();
}

// Awake runs on the screen's first activation: the click handlers go on once, and the first
// mission fill waits a moment so the mission controller has loaded its slots.
void HomePanel::Awake() {
    Ref<HomePanel> self(this);
    // Generic over the button type, because the screen mixes Button and RippleButton. A button
    // that is not set is skipped.
    auto bind = [self](auto& button, void (HomePanel::*fn)()) {
        if (button)
            button->onClick.AddListener([self, fn] {
                if (self) (self.get()->*fn)();
            });
    };
    bind(buttonPlay, &HomePanel::OnPlayGame);
    bind(buttonShop, &HomePanel::OnShop);
    bind(buttonRemoveAds, &HomePanel::OnClickRemoveAds);
    bind(buttonSetting, &HomePanel::OnClickSetting);
    // Both buttons of a pair share one handler, since it flips the saved value instead of setting
    // a fixed one.
    bind(btnVibrateOn, &HomePanel::OnClickVibrate);
    bind(btnVibrateOff, &HomePanel::OnClickVibrate);
    bind(btnSoundOn, &HomePanel::OnClickSound);
    bind(btnSoundOff, &HomePanel::OnClickSound);
    Tween::DelayedCall(kQuestDelay, [self] {
        if (self) self->InitQuest();
    });
}

void HomePanel::OnEnable() {
    // Parsed while the player looks at home: the level behind Play and, before the first
    // level, the HUD.
    std::vector<std::string> next{GameController::UpcomingLevelPath(SaveData::LevelUnlocked())};
    if (auto* ui = GetComponentInParent<UIManagerSystem>())
        next.push_back(ui->TemplatePath(IngamePanel::kTypeName));
    Resources::PrefetchJson(std::move(next));
    // OnDisable stops the pulse wherever it is, so the scale goes back to one here; otherwise the
    // next pulse would start from a button already enlarged.
    if (buttonPlay) buttonPlay->transform()->SetLocalScale(Vector3::one());
    if (levelTxt) levelTxt->text = LevelCaption(SaveData::LevelUnlocked());
    UpdateGemTarget();
    // False on the first showing, when the delayed call from Awake does the first fill instead.
    if (initDone) InitQuest();
    if (buttonPlay)
        tweenButtonStart = DOScale(buttonPlay->transform(), kPulseScale, kPulseTime)
                               .SetEase(Ease::Linear)
                               .SetLoops(-1, LoopType::Yoyo);
}

void HomePanel::OnDisable() {
    // Coins still in flight are hidden with the screen; their tweens are not killed here.
    for (const Ref<RectTransform>& coin : effectCoin)
        if (coin) coin->gameObject()->SetActive(false);
    if (tweenButtonStart) tweenButtonStart.Kill(false);
}

// With 2500 gems and one unlock the text reads "2500/5000" and the slider moves to 0.5. The
// operands are cast to float because an integer division would give 0 until the price is reached.
void HomePanel::UpdateGemTarget() {
    const int gem = SaveData::Gem();
    const int count = SaveData::CountUnlockRegular();
    if (valueSlider) valueSlider->text = GemTargetText(gem, count);
    if (!sliderGem) return;
    // The quotient may pass 1 (or be infinite for a zero price); the slider clamps it.
    const float target = static_cast<float>(gem) / static_cast<float>(count * kRegularSkinPrice);
    Ref<Slider> slider = sliderGem;
    // OnEnable and the delayed call in ShowEffectCoin can both get here within a fraction of a
    // second. Killing the old tween keeps two from driving the slider at once, and the new one
    // starts from the value the slider has now.
    sliderTween_.Kill(false);
    sliderTween_ = Tween::To<float>([slider] { return slider ? slider->value() : 0.0f; },
                                    [slider](float x) {
                                        if (slider) slider->SetValue(x);
                                    },
                                    target, kSliderTime)
                       .SetEase(Ease::Linear)
                       .SetTarget(slider.get());
}

// Row i takes mission slot i. A row without a slot, because there is no record, no missions or an
// index past kSlots, is still initialised, with a null mission.
void HomePanel::InitQuest() {
    ::MissionSoftData* record = SaveData::MissionSoftData();
    for (int i = 0; i < static_cast<int>(itemMissionUIs.size()); ++i) {
        if (!itemMissionUIs[i]) continue;
        std::shared_ptr<MissionAction> slot;
        if (record && record->HasMissions() && i < MissionSoftData::kSlots)
            slot = record->MissionActions()[i];
        itemMissionUIs[i]->InitMission(i, slot);
    }
    initDone = true;
}

void HomePanel::ShowEffectCoin(int index) {
    Ref<HomePanel> self(this);
    // Scheduled before the index check, so a missing gem icon costs only the coin flight and not
    // the refresh of the gem count.
    Tween::DelayedCall(kCoinCreditDelay, [self] {
        if (self) self->UpdateGemTarget();
    });
    if (index < 0 || index >= static_cast<int>(gemMission.size()) || !gemMission[index]) {
        Debug::LogWarning("[HomePanel] no gem icon for mission row " + std::to_string(index));
        return;
    }
    const Vector2 from = gemMission[index]->position();
    Ref<RectTransform> target = gemTarget;
    for (const Ref<RectTransform>& coinRef : effectCoin) {
        if (!coinRef) continue;
        Ref<RectTransform> coin = coinRef;
        coin->gameObject()->SetActive(true);
        // Each coin starts up to 50 pixels off the icon on either axis: for an icon at (300, 400),
        // x lies in 250 to 350 and y in 350 to 450.
        coin->SetPosition({from.x + Random::Range(-kCoinSpread, kCoinSpread),
                           from.y + Random::Range(-kCoinSpread, kCoinSpread)});
        const float delay = Random::Range(0.0f, 1.0f);
        // With a random delay of up to 1 s and a flight of 0.5 s, the last coin lands within about
        // 1.5 s. Without a gem target the coins gather at the icon they came from.
        Tween::To<Vector2>([coin] { return coin ? coin->position() : Vector2{}; },
                           [coin](Vector2 p) {
                               if (coin) coin->SetPosition(p);
                           },
                           target ? target->position() : from, kCoinFlightTime)
            .SetEase(Ease::InExpo)
            .SetDelay(delay)
            .SetTarget(coin.get())
            .OnComplete([coin] {
                if (!coin) return;
                // Hidden before it is moved back, so the jump to its resting place is not seen.
                coin->gameObject()->SetActive(false);
                coin->SetLocalPosition({0, 0});
            });
    }
}

void HomePanel::UpdateUISound(bool turnOn, bool /*init*/) {
    if (btnSoundOn) btnSoundOn->gameObject()->SetActive(turnOn);
    if (btnSoundOff) btnSoundOff->gameObject()->SetActive(!turnOn);
}

// A short buzz confirms that vibration was switched on. Pass init as true when only showing the
// saved state, which must not buzz.
void HomePanel::UpdateUIVibrate(bool turnOn, bool init) {
    if (btnVibrateOn) btnVibrateOn->gameObject()->SetActive(turnOn);
    if (btnVibrateOff) btnVibrateOff->gameObject()->SetActive(!turnOn);
    if (turnOn && !init) Handheld::Vibrate();
}

// The drawer opens and closes by its x scale alone; y and z keep their current values. A tap
// during the movement kills the running tween, and the new one goes on from the scale reached so
// far.
void HomePanel::UpdateSettingView(bool isOpen) {
    if (!groupSetting) return;
    drawerTween_.Kill(false);
    Transform* t = groupSetting->transform();
    Vector3 end = t->localScale();
    end.x = isOpen ? 1.0f : 0.0f;
    drawerTween_ = DOScale(t, end, kDrawerTime).SetEase(isOpen ? Ease::Flash : Ease::InBack);
}

void HomePanel::OnPlayGame() {
    ClickSound();
    Hide();
    if (GameController* gc = GameController::Instance()) gc->SpawnLevel(SaveData::LevelUnlocked());
}

void HomePanel::OnShop() {
    ClickSound();
    Hide();
    UIManagerSystem::Instance()->ShowPanel("ShopPanel", {}, UIManagerSystem::ShowType::KeepCurrent);
}

void HomePanel::OnClickRemoveAds() {
    ClickSound();
}

// The flag is not reset when the screen is hidden, so the drawer keeps its state from one showing
// to the next.
void HomePanel::OnClickSetting() {
    ClickSound();
    isOpenSetting = !isOpenSetting;
    UpdateSettingView(isOpenSetting);
}

// The click is requested before the flip, so under the old setting. The buttons and the music then
// follow the value read back from SaveData; without an AudioManager the choice is still saved.
void HomePanel::OnClickSound() {
    ClickSound();
    SaveData::SetSound(!SaveData::Sound());
    UpdateUISound(SaveData::Sound());
    if (AudioManager* audio = AudioManager::Instance()) {
        if (SaveData::Sound())
            audio->PlayBackgroundMusic();
        else
            audio->StopBackgroundMusic();
    }
}

void HomePanel::OnClickVibrate() {
    ClickSound();
    SaveData::SetVibrate(!SaveData::Vibrate());
    UpdateUIVibrate(SaveData::Vibrate(), false);
}

void HomePanel::Update() {
    if (Input::GetKeyDown(KeyCode::S))
        for (int id = 1; id <= kDevSkinCount; ++id) SaveData::BuySkin(id);
    // Adds 14 × 5000 = 70000 gems. The text and slider show them only at the next UpdateGemTarget.
    if (Input::GetKeyDown(KeyCode::C))
        for (int i = 0; i < kDevGemSteps; ++i) SaveData::SetGem(SaveData::Gem() + kDevGemStep);
}
