// Shared helpers of the renderer tests: a GL window opened once per process (tests that
// need pixels fail when no GL ES context can be made; the offscreen driver gives one anywhere).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/World.h"
#include "tests/engine/render/ScreenPixels.h"

namespace nb::test {

// Opens (once) a small hidden window; empty string on success, else the reason.
inline const std::string& OpenTestWindow() {
    static std::string error = [] {
        std::string err;
        WindowDesc d;
        d.width = 200;
        d.height = 300;
        d.hidden = true;
        d.vsync = false;
        if (!Window::Open(d, &err)) return err.empty() ? std::string("window failed") : err;
        return std::string();
    }();
    return error;
}

// Fixture for tests that draw: a fresh world and a GL renderer.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string& err = OpenTestWindow();
        if (!err.empty()) FAIL() << "no GL ES context: " << err;
        World::Reset();
        std::string why;
        if (!Renderer::Init(false, &why)) FAIL() << "renderer init failed: " << why;
        Window::RefreshSize();
    }
    void TearDown() override {
        World::Reset();
        Renderer::Shutdown();
    }
};

// Fixture for the null renderer.
class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        Renderer::Init(true);
        Screen::width = 540;
        Screen::height = 960;
    }
    void TearDown() override {
        World::Reset();
        Renderer::Shutdown();
    }
};

}  // namespace nb::test
