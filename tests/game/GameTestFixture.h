// A fresh world, bus, preference store and launch for every game test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/Engine.h"
#include "game/core/EventDispatcher.h"
#include "game/core/Logs.h"
#include "game/data/SaveData.h"

// SetUp rebuilds the shared engine and game state before each test and TearDown releases it, so
// tests in one process do not inherit each other's world, events or saved values. In between, a
// test advances time with RunFor and reads what was logged through lines, errors and CountLines.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        // The lifecycle is tested on its own small levels and a scene with only its managers.
        Resources::PushSearchPath(NB_SOURCE_DIR "/tests/fixtures/lifecycle");
        Debug::SetEchoToStderr(false);
        // Errors land in both lists. The callback captures this, so it must be removed before the
        // fixture is destroyed.
        logId_ = Debug::AddListener([this](LogType t, const std::string& m, const std::string&) {
            lines.push_back(m);
            if (t != LogType::Log && t != LogType::Warning) errors.push_back(m);
        });
        Logs::Settings::LogEnable = Logs::Settings::CoreLogEnable = Logs::Settings::ObserverLogEnable = false;
        Logs::Settings::DesktopEditor = false;
        dir_ = std::filesystem::temp_directory_path() /
               ("nb_game_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left under the same process id and test name would otherwise supply old
        // preferences.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        PlayerPrefs::Open(dir_.string());
        SaveData::ResetLaunchValues();
        SaveData::UnloadRecords();
        EventDispatcher::Instance()->Dispose();
        Random::InitState(1234);
    }
    void TearDown() override {
        World::Reset();
        Resources::PopSearchPath();
        EventDispatcher::Instance()->Dispose();
        PlayerPrefs::Close();
        // The store is closed first, as its folder goes here.
        std::filesystem::remove_all(dir_);
        Debug::RemoveListener(logId_);
        Logs::Settings::LogEnable = Logs::Settings::CoreLogEnable = Logs::Settings::ObserverLogEnable = false;
    }
    // Runs frames of `dt` real seconds until `seconds` have passed.
    static void RunFor(float seconds, float dt = 0.02f) {
        // Rounds to the nearest frame: 1 s at 0.02 gives 50 frames, and 0.009 s gives none.
        int n = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < n; ++i) World::Get().Frame(dt);
    }
    int CountLines(const std::string& text) const {
        int n = 0;
        // Counts matching lines, so text repeated within one line counts once.
        for (auto& l : lines)
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }

    std::vector<std::string> lines;
    std::vector<std::string> errors;

private:
    std::filesystem::path dir_;
    int logId_ = 0;
};
