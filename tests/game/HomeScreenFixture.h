// The main scene with its screen canvas, over tiny fixture levels (two kills each), for the
// home and result screen flows. Levels are driven through GameController and the event bus.
#pragma once

#include "GameFixture.h"
#include "engine/assets/Resources.h"
#include "engine/services/AdScreen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventKey.h"
#include "game/data/SaveData.h"
#include "game/gameplay/GameController.h"
#include "game/screens/HomePanel/HomePanel.h"
#include "game/screens/ResultPanel/ResultPanel.h"
#include "game/ui/UIManagerSystem.h"

namespace nbtest {

class HomeScreenFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        nb::Resources::PushSearchPath(NB_SOURCE_DIR "/tests/fixtures/screens");
        SaveData::ResetLaunchValues();
        SaveData::UnloadRecords();
    }
    void TearDown() override {
        GameFixture::TearDown();
        nb::Resources::PopSearchPath();
    }

    // The main scene, whose mission controller loads the player's data.
    void StartGame() { LoadGameScene(); }
    // Starts the game and waits for the home screen.
    HomePanel* StartAtHome() {
        StartGame();
        Seconds(0.2f);
        return Home();
    }

    // The sound and vibration toggles sit in the settings drawer, which a player opens first.
    void OpenSettings() {
        ASSERT_TRUE(Click("HomePanel/topBar/buttonSetting"));
        Seconds(0.2f);
    }

    // One frame with the key going down, then one with it released.
    void TapKey(nb::KeyCode k) {
        nb::Input::BeginFrame();
        nb::Input::PressKey(k);
        nb::World::Get().Frame(1.0f / 60.0f);
        nb::Input::ReleaseKey(k);
        Frames(1);
    }

    // A press on a full-screen ad placeholder's close button, through the pointer like a finger.
    void PressAdClose() {
        nb::Rect r = nb::AdScreen::CloseButtonRect(nb::Screen::width, nb::Screen::height);
        nb::Input::BeginFrame();
        nb::Input::SetPointer(true, r.center());
        nb::World::Get().Frame(1.0f / 60.0f);
        nb::Input::BeginFrame();
        nb::Input::SetPointer(false, r.center());
        Frames(2);
    }

    static bool Shown(const std::string& path) { return nb::UIQuery::Find(path) != nullptr; }
    static HomePanel* Home() {
        auto* go = nb::UIQuery::Find("HomePanel");
        return go ? go->GetComponent<HomePanel>() : nullptr;
    }
    static ResultPanel* Result() {
        auto* go = nb::UIQuery::Find("ResultPanel");
        return go ? go->GetComponent<ResultPanel>() : nullptr;
    }
    static GameController* GC() { return GameController::Instance(); }
    static std::string Text(const std::string& path) {
        auto* go = nb::UIQuery::Find(path);
        auto* label = go ? go->GetComponent<nb::TextLabel>() : nullptr;
        return label ? label->text : std::string("<missing " + path + ">");
    }

    // Kills every guard the level needs and waits for the result screen (win step + 1 s).
    void WinLevel(int gems) {
        GC()->SetTempGemInLevel(gems);
        for (int i = 0; i < GC()->enemyCondition; ++i)
            EventDispatcher::Instance()->Dispatch(EventKey::OnHitEnemy{});
        Seconds(1.05f);
    }
    void LoseLevel() {
        GC()->OnPlayerDie();
        Seconds(1.55f);
    }
    bool ErrorLogged(const std::string& part) const {
        for (auto& e : errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }
};

}  // namespace nbtest
