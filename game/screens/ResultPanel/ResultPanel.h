// The screen shown when a level ends. A win counts up the level's gems, offers to double them
// through a rewarded ad, opens the gift box on gift levels, and its collect button banks the
// gems and leads into the next level (levels 1 and 2), the prize box (three keys) or home.
// A loss restarts levels 1 to 3 at once; from level 4 on it runs a continue countdown with a
// no-thanks way out to the home screen.
//
// The level's gems live in GameController::TempGemInLevel; this screen reads and changes them
// and banks them into SaveData::Gem. Levels are 0-based inside, 1-based on screen.
#pragma once

#include <vector>

#include "engine/tween/TweenHandle.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "game/data/GiftData.h"
#include "game/ui/Panel.h"
#include "game/ui/RippleButton.h"

class ResultPanel : public Panel {
    NB_COMPONENT(ResultPanel)
public:
    static constexpr float kCollectDelay = 2.0f;  // seconds before collect (and no-thanks) appear
    static constexpr float kCounterTime = 0.5f;   // seconds of a gem count
    static constexpr float kPulseScale = 1.3f;
    static constexpr float kPulseTime = 0.4f;
    static constexpr float kCollectLeaveDelay = 1.0f;
    static constexpr float kNextLevelDelay = 1.5f;
    static constexpr int kPrizeKeys = 3;       // keys that open the prize box
    static constexpr int kRateFirstLevel = 9;  // the rating prompt first follows level 10
    static constexpr int kRateWinCount = 20;

    Ref<GameObject> winContent;
    Ref<GameObject> loseContent;
    std::vector<Ref<GameObject>> keyObj;
    Ref<RippleButton> buttonCollect;
    Ref<RippleButton> buttonCollectX2;
    Ref<TextLabel> gemTxt;
    Ref<TextLabel> levelTxt;
    Ref<RippleButton> buttonRetry;
    Ref<RippleButton> buttonNoThank;
    float timeRemainContinue = 5.0f;  // seconds of the continue countdown
    Ref<Slider> slider;
    TweenHandle tweenTimeRemain;
    TweenHandle tweenButtonX2;
    TweenHandle tweenButtonRetry;
    bool isGetx2 = false;
    bool isCollect = false;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void InitResult(bool isWin);
    void Reward2x();
    void OnCollect();
    void OnNextLevel();
    void OnCollectX2();
    void OnRetry();
    void OnOutTimeRemain();

    // The rating prompt follows a collect that leads home when this holds.
    static bool ShouldShowRate(int currentLevel, int countShowRate, int countWinRate);

private:
    // Shows start, then counts to target over kCounterTime of game time, truncating.
    Routine IETextCounter(Ref<TextLabel> label, int start, int target);
    void StartCounter(int start, int target);
    static GiftKind GiftOf(int level);
    static TweenHandle Pulse(RippleButton* button);
    RoutineHandle counter_;
};
