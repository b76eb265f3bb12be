// The game's panel manager and the bridge from the level lifecycle to the screens: home
// 0.1 s after start, the HUD when a level starts, the result screen when it ends.
// It lives on the screen canvas of "GameScene" (Prefabs/Managers/UIManagerSystem) and
// becomes the manager instance at the first Instance() call, by the scene search.
#pragma once

#include "game/core/EventKey.h"
#include "game/ui/UIPanels.h"

class UIManagerSystem : public UIPanels<UIManagerSystem> {
    NB_COMPONENT(UIManagerSystem)
public:
    static constexpr float kHomeDelay = 0.1f;  // seconds from the first frame to the home screen

    static bool IsLock() { return isLock; }
    static void SetIsLock(bool v) { isLock = v; }

    // Replaces the generic creation step: registers the two handlers only.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void StartNewGame(const EventKey::StartNewGame& data);
    void FisnishLevel(const EventKey::EndGame& data);
    void ShowGiftPanel(bool isGiftSkin);
    void ShowRatePopup();
    void ShowResult(bool isWin);
    void ShowNotify();

    // The stack and the known screens, for --dump-state and tests.
    Json DumpState() const;

private:
    static inline bool isLock = false;
};
