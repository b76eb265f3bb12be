/*
 * Presents the outcome of a level and moves the player on. InitResult fills the panel for a win or
 * a loss. On a win the gems wait in GameController until OnNextLevel or OnCollect adds them to the
 * saved balance; Reward2x doubles them there and runs InitResult again. An early loss restarts the
 * level at once, while a later one lets the player retry or go home, which also happens when the
 * countdown ends. InitResult and the payout steps use GameController directly, so it must exist
 * while the panel is in use.
 */
#include "game/screens/ResultPanel/ResultPanel.h"

#include <algorithm>

#include "engine/assets/FieldVisitor.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "game/ads/AdsManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventKey.h"
#include "game/data/ResourcesData.h"
#include "game/data/SaveData.h"
#include "game/gameplay/AudioManager.h"
#include "game/gameplay/GameController.h"
#include "game/screens/HomePanel/HomePanel.h"
#include "game/screens/IngamePanel/IngamePanel.h"
#include "game/screens/PrizeBoxPanel/PrizeBoxPanel.h"
#include "game/ui/UIManagerSystem.h"

namespace {
void ClickSound() {
    if (AudioManager* audio = AudioManager::Instance()) audio->ButtonClickSound();
}
void SetShown(const Ref<RippleButton>& b, bool shown) {
    if (b) b->gameObject()->SetActive(shown);
}
}  // namespace

void ResultPanel::Fields(FieldVisitor& v) {
    Panel::Fields(v);
    v("winContent", winContent);
    v("loseContent", loseContent);
    v("keyObj", keyObj);
    v("buttonCollect", buttonCollect);
    v("buttonCollectX2", buttonCollectX2);
    v("gemTxt", gemTxt);
    v("levelTxt", levelTxt);
    v("buttonRetry", buttonRetry);
    v("buttonNoThank", buttonNoThank);
    v("timeRemainContinue", timeRemainContinue);
    v("slider", slider);
}

// First activation: the fixed click handlers. The collect button's listener is set per result.
void ResultPanel::Awake() {
    Ref<ResultPanel> self(this);
    // Binds a member function to a button that may be unset. The listener holds a Ref and tests
    // it, so a click after the panel is destroyed does nothing.
    auto bind = [self](const Ref<RippleButton>& button, void (ResultPanel::*fn)()) {
        if (button)
            button->onClick.AddListener([self, fn] {
                if (self) (self.get()->*fn)();
            });
    };
    bind(buttonCollectX2, &ResultPanel::OnCollectX2);
    bind(buttonRetry, &ResultPanel::OnRetry);
    bind(buttonNoThank, &ResultPanel::OnOutTimeRemain);
}

void ResultPanel::OnEnable() {
    // A fresh result offers the doubled reward again; InitResult hides it on level 1.
    SetShown(buttonCollectX2, true);
    SetShown(buttonCollect, false);
    Ref<RippleButton> collect = buttonCollect;
    Tween::DelayedCall(kCollectDelay, [collect] { SetShown(collect, true); });
}

// Stopping the countdown matters after a retry: left running, it would end in OnOutTimeRemain and
// clear the level being resumed.
void ResultPanel::OnDisable() {
    if (tweenTimeRemain) tweenTimeRemain.Kill(false);
    if (tweenButtonX2) tweenButtonX2.Kill(false);
    if (tweenButtonRetry) tweenButtonRetry.Kill(false);
}

TweenHandle ResultPanel::Pulse(RippleButton* button) {
    return DOScale(button->transform(), kPulseScale, kPulseTime)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Yoyo);
}

// Counts by elapsed time rather than by frames: halfway through kCounterTime, a count from 50 to 0
// shows 25. Fractions are cut off, and the last step writes target itself so the label ends exact.
Routine ResultPanel::IETextCounter(Ref<TextLabel> label, int start, int target) {
    if (label) label->text = std::to_string(start);
    float clock = 0.0f;
    while (true) {
        co_await NextFrame{};
        clock += Time::deltaTime;
        // The label can be destroyed while the routine waits for the next frame.
        if (!label) co_return;
        if (clock < kCounterTime) {
            label->text = std::to_string(static_cast<int>(start + (target - start) * clock / kCounterTime));
        } else {
            label->text = std::to_string(target);
            co_return;
        }
    }
}

// One count at a time on the label: a new one (after the doubled reward, or on collect)
// replaces the one still running.
void ResultPanel::StartCounter(int start, int target) {
    if (counter_) StopRoutine(counter_);
    counter_ = {};
    if (!isActiveAndEnabled()) {
        if (gemTxt) gemTxt->text = std::to_string(target);
        return;
    }
    counter_ = StartRoutine(IETextCounter(gemTxt, start, target));
}

GiftKind ResultPanel::GiftOf(int level) {
    auto gifts = ResourcesData::GiftCatalogue();
    return gifts ? gifts->GiftFor(level) : GiftKind::None;
}

// The prompt is due at kRateFirstLevel if it has not been shown before; once shown, it depends on
// the win count alone. With 0 showings on another level the answer is false, however many wins
// there are.
bool ResultPanel::ShouldShowRate(int currentLevel, int countShowRate, int countWinRate) {
    return (currentLevel == kRateFirstLevel && countShowRate == 0) ||
           (countShowRate >= 1 && countWinRate >= kRateWinCount);
}

void ResultPanel::InitResult(bool isWin) {
    GameController* gc = GameController::Instance();
    const int current = gc->CurrentLevel();
    // current counts from 0 and shownLevel from 1, so the limits below read one lower than the
    // level on screen: current < 3 covers levels 1 to 3.
    const int shownLevel = current + 1;

    // A killed pulse can leave the button enlarged, so it starts again from normal size.
    if (buttonCollectX2) buttonCollectX2->transform()->SetLocalScale(Vector3::one());
    isGetx2 = false;
    isCollect = false;

    if (winContent) winContent->SetActive(isWin);
    if (loseContent) loseContent->SetActive(!isWin);
    SetShown(buttonNoThank, false);

    const int keys = SaveData::Key();
    for (size_t i = 0; i < keyObj.size(); ++i)
        if (keyObj[i]) keyObj[i]->SetActive(static_cast<int>(i) < keys);

    StartCounter(0, gc->TempGemInLevel());

    if (isWin) {
        // The next level is parsed while the result shows.
        Resources::PrefetchJson({GameController::UpcomingLevelPath(SaveData::LevelUnlocked())});
        if (tweenButtonX2) tweenButtonX2.Kill(false);
        if (gemTxt) gemTxt->text = std::to_string(gc->TempGemInLevel());
        if (levelTxt) levelTxt->text = "Level " + std::to_string(shownLevel);
        if (buttonCollectX2) tweenButtonX2 = Pulse(buttonCollectX2.get());

        const GiftKind gift = GiftOf(shownLevel);
        if (gift != GiftKind::None) UIManagerSystem::Instance()->ShowGiftPanel(gift == GiftKind::Skin);

        if (buttonCollect) {
            // This runs again after a doubled reward; without the removal, one tap would fire the
            // old listener too.
            buttonCollect->onClick.RemoveAllListeners();
            Ref<ResultPanel> self(this);
            // Levels 1 and 2 go straight to the next level; from level 3 on, collecting leads home
            // or to the prize box.
            const bool straightOn = current < 2;
            buttonCollect->onClick.AddListener([self, straightOn] {
                if (!self) return;
                if (straightOn)
                    self->OnNextLevel();
                else
                    self->OnCollect();
            });
        }
    } else {
        if (buttonRetry) tweenButtonRetry = Pulse(buttonRetry.get());
        // Levels 1 to 3 are spawned again at once and the panel hides, without a countdown or a
        // choice.
        if (current < 3) {
            gc->Clear();
            gc->SpawnLevel(current);
            Hide();
        } else {
            Ref<ResultPanel> self(this);
            if (slider) {
                Ref<Slider> s = slider;
                s->SetValue(1.0f);
                if (tweenTimeRemain) tweenTimeRemain.Kill(false);
                // The slider runs evenly from 1 to 0 over timeRemainContinue seconds, so it stands
                // at 0.5 halfway. With no slider assigned there is no countdown, and the loss
                // waits for a button.
                tweenTimeRemain = Tween::To<float>([s] { return s ? s->value() : 0.0f; },
                                                   [s](float x) {
                                                       if (s) s->SetValue(x);
                                                   },
                                                   0.0f, timeRemainContinue)
                                      .SetEase(Ease::Linear)
                                      .SetTarget(s.get())
                                      .OnComplete([self] {
                                          if (self) self->OnOutTimeRemain();
                                      });
            }
            Ref<RippleButton> noThanks = buttonNoThank;
            Tween::DelayedCall(kCollectDelay, [noThanks] { SetShown(noThanks, true); });
        }
    }

    if (shownLevel == 1) SetShown(buttonCollectX2, false);
}

void ResultPanel::OnCollect() {
    if (isCollect) return;
    ClickSound();
    // Set before the payout, so a second tap during the leave delay cannot add the gems again.
    isCollect = true;
    GameController* gc = GameController::Instance();
    const int gems = gc->TempGemInLevel();
    StartCounter(gems, 0);
    // The gems are read and paid before the delay, since the delayed part clears the level.
    SaveData::SetGem(SaveData::Gem() + gems);
    Ref<ResultPanel> self(this);
    Tween::DelayedCall(kCollectLeaveDelay, [self] {
        if (self) self->Hide();
        GameController* ctrl = GameController::Instance();
        ctrl->Clear();
        UIManagerSystem* ui = UIManagerSystem::Instance();
        if (SaveData::Key() < kPrizeKeys) {
            ui->Show<HomePanel>({}, UIManagerSystem::ShowType::KeepCurrent);
            if (ShouldShowRate(ctrl->CurrentLevel(), SaveData::CountShowRate(), SaveData::CountWinRate()))
                ui->ShowRatePopup();
        } else {
            // A count above kPrizeKeys is cut down to it before the prize box opens.
            SaveData::SetKey(kPrizeKeys);
            // Without its template the keys stay banked and the player goes home.
            if (!ui->Show<PrizeBoxPanel>({}, UIManagerSystem::ShowType::KeepCurrent))
                ui->Show<HomePanel>({}, UIManagerSystem::ShowType::KeepCurrent);
        }
    });
}

void ResultPanel::OnNextLevel() {
    GameController* gc = GameController::Instance();
    const int gems = gc->TempGemInLevel();
    StartCounter(gems, 0);
    SaveData::SetGem(SaveData::Gem() + gems);
    Ref<ResultPanel> self(this);
    Tween::DelayedCall(kNextLevelDelay, [self] {
        if (self) self->Hide();
        GameController* ctrl = GameController::Instance();
        ctrl->Clear();
        // Spawns by the saved unlocked level, the same value InitResult used for the prefetch.
        ctrl->SpawnLevel(SaveData::LevelUnlocked());
    });
}

void ResultPanel::OnCollectX2() {
    if (isGetx2) return;
    ClickSound();
    Ref<ResultPanel> self(this);
    // The reward runs only when an ad reports it; with no ad nothing changes here.
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    ads->ShowRewarded(
        [self] {
            if (self) self->Reward2x();
        },
        {"Rewarded2x"});
}

// Doubles the waiting gems, not the saved balance: 20 becomes 40, and InitResult then counts up to
// 40 and sets the collect button's listener anew.
void ResultPanel::Reward2x() {
    GameController* gc = GameController::Instance();
    gc->SetTempGemInLevel(gc->TempGemInLevel() * 2);
    SetShown(buttonCollectX2, false);
    InitResult(true);
    // InitResult has just restarted the pulse on the hidden button and cleared isGetx2, so both
    // are settled after it; setting the flag earlier would be undone.
    if (tweenButtonX2) tweenButtonX2.Kill(false);
    isGetx2 = true;
}

void ResultPanel::OnRetry() {
    ClickSound();
    Hide();
    // The loss hid every screen; the level goes on, so its HUD (targets left, home button and
    // a pending fix-light button on a fog level) comes back as it was, without a new InitData.
    if (UIManagerSystem* ui = UIManagerSystem::Instance())
        ui->Show<IngamePanel>({}, UIManagerSystem::ShowType::KeepCurrent);
    EventDispatcher::Instance()->Dispatch(EventKey::RetryLevel{});
}

// Reached both from the no-thanks button and from the end of the countdown. It gives up the level,
// and no gems are paid on this way out.
void ResultPanel::OnOutTimeRemain() {
    Hide();
    GameController::Instance()->Clear();
    UIManagerSystem::Instance()->Show<HomePanel>({}, UIManagerSystem::ShowType::KeepCurrent);
    EventDispatcher::Instance()->Dispatch(EventKey::OnOutTime{});
}
