/*
 * Gives scene tests a fixture that resets the shared world and input, gathers error messages and
 * steps frames by hand.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"

namespace nbtest {

// Every scene test starts from an empty world and a quiet log.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        nb::World::Reset();
        nb::Input::Reset();
        nb::Debug::SetEchoToStderr(false);
        logId_ = nb::Debug::AddListener([this](nb::LogType t, const std::string& m, const std::string&) {
            if (t != nb::LogType::Log && t != nb::LogType::Warning) errors.push_back(m);
        });
    }
    void TearDown() override {
        // The listener captures this, so it must be gone before the fixture is destroyed.
        nb::Debug::RemoveListener(logId_);
        nb::World::Reset();
        nb::Debug::SetEchoToStderr(true);
    }
    void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) nb::World::Get().Frame(dt);
    }
    // Plain logs and warnings are left out, so a test may require this to be empty even when
    // warnings are expected.
    std::vector<std::string> errors;

private:
    int logId_ = 0;
};

}  // namespace nbtest
