/*
 * Drives the HUD of a running level through events and tweens. InitData sets the counter and
 * caption for a level and, on a fog level, starts the lights-off sequence; OnHitEnemy and
 * OnCollectKey then arrive through the EventDispatcher, to which Start subscribes and from which
 * OnDestroy unsubscribes. The fog sequence leaves behind a delayed reveal and an endless pulse of
 * the fix-light button, each with its own handle. Since the panel is reused, StopFogSequence has
 * to end all three before another level starts or the player goes home.
 */
#include "game/screens/IngamePanel/IngamePanel.h"

#include <charconv>
#include <string>

#include "engine/assets/FieldVisitor.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "game/core/EventDispatcher.h"
#include "game/gameplay/AudioManager.h"
#include "game/gameplay/FollowPlayer.h"
#include "game/gameplay/GameController.h"
#include "game/ui/UIManagerSystem.h"

namespace {

void SetShown(const Ref<GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

}  // namespace

void IngamePanel::Fields(FieldVisitor& v) {
    Panel::Fields(v);
    v("homeButton", homeButton);
    v("fixLightButton", fixLightButton);
    v("groupTarget", groupTarget);
    v("countEnemy", countEnemy);
    v("levelTxt", levelTxt);
    v("groupKey", groupKey);
    v("keys", keys);
    v("hack", hack);
    v("input", input);
    v("groupElectric", groupElectric);
    v("bgElectric", bgElectric);
    v("ropeBlue", ropeBlue);
    v("ropeRed", ropeRed);
}

// The authored rope positions must be read before ElectricOff first moves the ropes. Both the
// reset and the pull are computed from them, so the offsets do not add up over several fog levels.
void IngamePanel::Awake() {
    if (ropeBlue) posRopeBlue = ropeBlue->transform()->localPosition();
    if (ropeRed) posRopeRed = ropeRed->transform()->localPosition();
}

void IngamePanel::Start() {
    SetShown(groupKey, false);
    Ref<IngamePanel> self(this);
    if (homeButton)
        homeButton->onClick.AddListener([self] {
            if (self) self->OnGoHome();
        });
    if (fixLightButton)
        fixLightButton->onClick.AddListener([self] {
            if (self) self->OnFixLight();
        });
    // The level jump's confirm control is the button inside the hack group.
    if (hack)
        if (auto* go = hack->GetComponentInChildren<RippleButton>(true))
            go->onClick.AddListener([self] {
                if (self) self->LoadHack();
            });
    auto* bus = EventDispatcher::Instance();
    bus->AddListener<EventKey::OnHitEnemy>(this, &IngamePanel::OnHitEnemy);
    bus->AddListener<EventKey::OnCollectKey>(this, &IngamePanel::OnCollectKey);
    listening_ = true;
}

void IngamePanel::OnDestroy() {
    // A panel destroyed before its Start ran has no listeners to remove.
    if (!listening_) return;
    if (auto* bus = EventDispatcher::Instance()) {
        bus->RemoveListener<EventKey::OnHitEnemy>(this, &IngamePanel::OnHitEnemy);
        bus->RemoveListener<EventKey::OnCollectKey>(this, &IngamePanel::OnCollectKey);
    }
}

void IngamePanel::Update() {
    // Developer shortcut: Space opens the level jump.
    if (Input::GetKeyDown(KeyCode::Space)) SetShown(hack, true);
}

// The GameController must already be on the new level, because the caption and the first-level
// check read CurrentLevel().
void IngamePanel::InitData(int enemyCondition, bool isLevelFOG) {
    if (fixLightButton) fixLightButton->gameObject()->SetActive(false);
    if (groupElectric) groupElectric->gameObject()->SetActive(false);
    enemyCount = enemyCondition;
    if (countEnemy) countEnemy->text = std::to_string(enemyCount);
    ShowLevelCaption();
    // CurrentLevel() counts from 0, so this is the first level; its target counter stays hidden
    // until a kill brings it up in OnHitEnemy.
    if (GameController::Instance()->CurrentLevel() + 1 == 1) SetShown(groupTarget, false);
    // A lights-off sequence, fix-light reveal or pulse left over from the previous level
    // stops where it is.
    StopFogSequence();
    // Has to come after StopFogSequence, which would otherwise kill the sequence started here.
    if (isLevelFOG) ElectricOff();
}

// Killing tweenElectric alone is not enough: its last callback starts tweenShow and
// tweenButtonLight as separate tweens. A reveal left running would bring up the fix-light button
// up to 5 s later, perhaps in a level without fog.
void IngamePanel::StopFogSequence() {
    tweenElectric.Kill(false);
    tweenButtonLight.Kill(false);
    tweenShow.Kill(false);
    tweenElectric = {};
    tweenButtonLight = {};
    tweenShow = {};
    if (fixLightButton) fixLightButton->gameObject()->SetActive(false);
    if (groupElectric) groupElectric->gameObject()->SetActive(false);
}

void IngamePanel::ShowLevelCaption() {
    if (levelTxt) levelTxt->text = "level " + std::to_string(GameController::Instance()->CurrentLevel() + 1);
}

void IngamePanel::OnHitEnemy() {
    --enemyCount;
    if (countEnemy) countEnemy->text = std::to_string(enemyCount);
    ShowLevelCaption();
    // doneTut stays set for the life of the panel, so the reveal and its blinking happen only
    // once.
    if (GameController::Instance()->CurrentLevel() + 1 == 1 && !doneTut) {
        SetShown(groupTarget, true);
        doneTut = true;
        BlinkTargetGroup();
    }
}

// Three blinks that draw the eye to the target counter the first time it appears:
// hidden 0.5–0.65 s, 0.8–0.95 s and 1.1–1.25 s after the kill, shown from then on.
void IngamePanel::BlinkTargetGroup() {
    Ref<GameObject> group = groupTarget;
    // Builds a callback that shows or hides the group. It captures the group's Ref and not the
    // panel, so the blinking does not touch the panel's members.
    auto set = [group](bool shown) { return [group, shown] { SetShown(group, shown); }; };
    Sequence s = Sequence::Create();
    s.AppendInterval(0.5f).AppendCallback(set(false));
    // Each pass shows and hides again; the first hide comes before the loop and the last show
    // after it, so the group ends up visible.
    for (int i = 0; i < 2; ++i)
        s.AppendInterval(0.15f).AppendCallback(set(true)).AppendInterval(0.15f).AppendCallback(set(false));
    s.AppendInterval(0.15f).AppendCallback(set(true));
}

void IngamePanel::OnCollectKey(const EventKey::OnCollectKey& data) {
    // With totalKeys at 2, icons 0 and 1 are shown and the rest hidden; a total above the number
    // of icons shows them all.
    for (size_t i = 0; i < keys.size(); ++i) SetShown(keys[i], static_cast<int>(i) < data.totalKeys);
    SetShown(groupKey, true);
    Ref<GameObject> strip = groupKey;
    Tween::DelayedCall(kKeyStripTime, [strip] { SetShown(strip, false); });
}

// Counted from the call, the overlay appears at 0.5 s, is opaque at 0.8 s and its background full
// size at 1.4 s. The ropes part from 2.0 to 2.2 s, the overlay goes at 2.8 s, and the fix-light
// button appears 5 s later, at 7.8 s.
void IngamePanel::ElectricOff() {
    if (!groupElectric || !bgElectric || !ropeBlue || !ropeRed) {
        Debug::LogError("[IngamePanel] the lights-off overlay is not set up");
        return;
    }
    Transform* blue = ropeBlue->transform();
    Transform* red = ropeRed->transform();
    // An earlier run leaves the ropes pulled 50 pixels apart, so they are put back first.
    blue->SetLocalPosition(posRopeBlue);
    red->SetLocalPosition(posRopeRed);
    // Made transparent and scaled to nothing while still inactive, so the overlay does not flash
    // at full size when the sequence activates it.
    groupElectric->alpha = 0.0f;
    bgElectric->transform()->SetLocalScale({0, 0, 0});

    Ref<IngamePanel> self(this);
    Ref<CanvasGroup> group = groupElectric;
    Sequence s = Sequence::Create();
    s.AppendInterval(kElectricDelay);
    s.AppendCallback([group] {
        if (group) group->gameObject()->SetActive(true);
    });
    s.Append(Tween::To<float>([group] { return group ? group->alpha : 1.0f; },
                              [group](float a) {
                                  if (group) group->alpha = a;
                              },
                              1.0f, kElectricFade)
                 .SetEase(Ease::Linear)
                 .SetTarget(group.get()));
    s.Append(DOScale(bgElectric->transform(), 1.0f, kElectricGrow).SetEase(Ease::OutBounce));
    s.AppendInterval(kElectricHold);
    s.Append(DOLocalMoveX(blue, posRopeBlue.x - kRopeDistance, kRopePull).SetEase(Ease::InBack));
    // Joined to the blue rope's move, so both run together: blue goes left while red goes right.
    s.Join(DOLocalMoveX(red, posRopeRed.x + kRopeDistance, kRopePull).SetEase(Ease::InBack));
    s.AppendInterval(kElectricHold);
    s.AppendCallback([self] {
        if (!self) return;
        if (self->groupElectric) self->groupElectric->gameObject()->SetActive(false);
        Ref<RippleButton> button = self->fixLightButton;
        if (!button) return;
        // The handle is kept on the panel so that StopFogSequence can cancel the reveal during its
        // 5 s wait.
        self->tweenShow = Tween::DelayedCall(kFixLightReveal, [button] {
            if (button) button->gameObject()->SetActive(true);
        });
        // The pulse starts at once, while the button is still hidden, so it is already moving when
        // the button appears.
        self->tweenButtonLight = DOScale(button->transform(), kFixLightPulseScale, kFixLightPulse)
                                     .SetEase(Ease::Linear)
                                     .SetLoops(-1, LoopType::Yoyo);
    });
    s.SetLink(gameObject());
    tweenElectric = s;
}

// tweenShow needs no kill here: the button can be tapped only after that call has shown it. The
// fog itself is left to the listeners of DeActiveFog.
void IngamePanel::OnFixLight() {
    AudioManager::Instance()->ButtonClickSound();
    if (fixLightButton) fixLightButton->gameObject()->SetActive(false);
    tweenButtonLight.Kill(false);
    tweenButtonLight = {};
    EventDispatcher::Instance()->Dispatch(EventKey::DeActiveFog{});
}

void IngamePanel::OnGoHome() {
    Hide({});
    // Without this the delayed reveal could still activate the fix-light button after the player
    // has left the level.
    StopFogSequence();
    UIManagerSystem::Instance()->ShowPanel("HomePanel", {}, UIManagerSystem::ShowType::KeepCurrent);
    GameController::Instance()->Clear();
    if (FollowPlayer* rig = FollowPlayer::Instance()) rig->OnEndGame();
}

void IngamePanel::LoadHack() {
    const std::string text = input ? input->text() : std::string();
    int level = 0;
    const char* end = text.data() + text.size();
    // from_chars skips no spaces and takes no plus sign, and ptr shows where it stopped: "12" is
    // accepted, while "12a", " 12" and a number too large for int are refused. The running level
    // is untouched when the input is refused.
    auto [ptr, ec] = std::from_chars(text.data(), end, level);
    if (text.empty() || ec != std::errc() || ptr != end) {
        Debug::LogWarning("[IngamePanel] level jump: \"" + text + "\" is not a level number");
        return;
    }
    // Screens count levels from 1; 0 or less would ask for a level before the first.
    if (level < 1) {
        Debug::LogWarning("[IngamePanel] level jump: levels start at 1");
        return;
    }
    // The old level is cleared before the new one is spawned. The typed number counts from 1 and
    // SpawnLevel from 0, so 12 asks for index 11; no upper limit is checked here.
    GameController::Instance()->Clear();
    GameController::Instance()->SpawnLevel(level - 1);
}
