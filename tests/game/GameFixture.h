// A headless game for integration tests: an empty world, a fresh preference store in a
// temporary folder, the null renderer and silent audio. Tests load "GameScene" (or build
// their own objects), spawn fixture levels and drive frames and the pointer.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/device/Handheld.h"
#include "engine/device/Haptics.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/services/AdScreen.h"
#include "engine/services/StandInServices.h"
#include "engine/ui/UIQuery.h"
#include "engine/ui/UISystem.h"
#include "game/ads/AdsRemoteSettings.h"
#include "game/ads/AnalyticsManager.h"
#include "game/ads/FirebaseManager.h"

namespace nbtest {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        nb::World::Reset();
        nb::Input::Reset();
        nb::Resources::SetContentRoot("");
        nb::Resources::ClearCache();
        nb::Random::InitState(1234);
        nb::Screen::width = 1080;
        nb::Screen::height = 1920;
        nb::Debug::SetEchoToStderr(std::getenv("NB_TEST_LOG") != nullptr);
        logId_ = nb::Debug::AddListener([this](nb::LogType t, const std::string& m, const std::string&) {
            std::lock_guard<std::mutex> lock(logMutex_);  // lines may come from worker threads
            if (t == nb::LogType::Log || t == nb::LogType::Warning)
                logs.push_back(m);
            else
                errors.push_back(m);
        });
        static int counter = 0;
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("nb_game_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // A process killed mid-test leaves its folder behind, and a later one may get its pid.
        std::error_code stale;
        std::filesystem::remove_all(dataDir_, stale);
        std::filesystem::create_directories(dataDir_);
        nb::PlayerPrefs::Open(dataDir_.string());
        // The stand-in ad and analytics services start afresh, on the engine's clock.
        nb::StandInServices::Reset(dataDir_.string());
        AdsRemoteSettings::Unload();
        FirebaseManager::hasInitialized = false;
        AnalyticsManager::PlacementName.clear();
        nb::Renderer::Init(true);
        nb::UISystem::Install();
        nb::AudioInitOptions audio;
        audio.driver = "dummy";
        nb::AudioSystem::Init(audio);
        nb::AudioSystem::ResetCounters();
        nb::Haptics::ResetCounters();
        nb::Handheld::ResetCounters();
        nb::World::Get().SetSceneLoader(nb::LoadSceneFromContent);
    }

    void TearDown() override {
        nb::World::Reset();
        nb::UISystem::Uninstall();
        nb::Renderer::Shutdown();
        nb::AudioSystem::Shutdown();
        nb::PlayerPrefs::Close();
        nb::Debug::RemoveListener(logId_);
        nb::Debug::SetEchoToStderr(true);
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    // Loads the main scene with its persistent managers.
    void LoadGameScene() { ASSERT_TRUE(nb::World::Get().LoadSceneNow("GameScene")) << Joined(errors); }

    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            nb::Input::BeginFrame();
            if (held_) nb::Input::SetPointer(true, ScreenOf(heldAt_));
            nb::World::Get().Frame(dt);
            if (closeAds) CloseAdAsAPlayerWould();
        }
    }
    // A full-screen ad holds the game under it. Unless a test drives ads itself, the player
    // closes interstitials and app-open ads at once and watches rewarded videos to the end.
    static void CloseAdAsAPlayerWould() {
        auto ad = nb::AdScreen::Current();
        if (ad && (!ad->rewarded() || ad->remaining() <= 0)) nb::AdScreen::Close();
    }
    bool closeAds = true;
    void Seconds(float s, float dt = 1.0f / 60.0f) { Frames(static_cast<int>(s / dt + 0.5f), dt); }

    // The screen point above a floor point, through the main camera.
    nb::Vector2 ScreenOf(nb::Vector2 floorXZ) const {
        nb::Camera* cam = nb::Camera::main();
        if (!cam) return {0, 0};
        nb::Vector3 s = cam->WorldToScreenPoint({floorXZ.x, 0, floorXZ.y});
        return {s.x, s.y};
    }
    // Holds the finger on a floor point (re-aimed every frame as the camera moves) until Release.
    void HoldAt(nb::Vector2 floorXZ) {
        held_ = true;
        heldAt_ = floorXZ;
        nb::Input::SetPointer(true, ScreenOf(floorXZ));
    }
    void Release() {
        held_ = false;
        nb::Input::BeginFrame();
        nb::Input::SetPointer(false, nb::Input::mousePosition());
        nb::World::Get().Frame(1.0f / 60.0f);
    }
    bool Click(const std::string& path) {
        auto r = nb::UIQuery::Click(path);
        if (!r.ok) ADD_FAILURE() << "click on " << path << " failed: " << r.reason;
        return r.ok;
    }

    // The main camera looking straight down from 30 units up, 36 units of floor tall: the
    // player fixture levels fit it whole.
    static nb::Camera* AddTopDownCamera() {
        nb::GameObject* cam = nb::GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform()->SetPosition({0, 30, 0});
        cam->transform()->SetLocalRotation(nb::Quaternion::Euler(90, 0, 0));
        nb::Camera* c = cam->AddComponent<nb::Camera>();
        c->orthographicSize = 18;
        return c;
    }
    static std::string Joined(const std::vector<std::string>& v) {
        std::string s;
        for (auto& x : v) s += x + "\n";
        return s;
    }

    std::vector<std::string> logs;
    std::vector<std::string> errors;
    std::filesystem::path dataDir_;

private:
    int logId_ = 0;
    std::mutex logMutex_;
    bool held_ = false;
    nb::Vector2 heldAt_;
};

}  // namespace nbtest
