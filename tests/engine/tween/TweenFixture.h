// Shared fixture of the tween tests: a clean world, frames of a fixed length, and a
// record of the log lines that reached the console.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenService.h"

class TweenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        nb::World::Reset();
        nb::TweenService::Install();
        listener =
            nb::Debug::AddListener([this](nb::LogType type, const std::string& msg, const std::string&) {
                if (type == nb::LogType::Warning) warnings.push_back(msg);
                if (type == nb::LogType::Error || type == nb::LogType::Exception) errors.push_back(msg);
            });
    }
    void TearDown() override {
        nb::Debug::RemoveListener(listener);
        nb::World::Reset();
    }

    // Plays `seconds` of frames of `dt` real seconds each.
    static void Run(float seconds, float dt = 0.1f) {
        int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) nb::World::Get().Frame(dt);
    }
    static void Frame(float dt = 0.1f) { nb::World::Get().Frame(dt); }

    int listener = 0;
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
};
