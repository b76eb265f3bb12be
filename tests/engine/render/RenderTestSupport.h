// Shared helpers of the renderer tests: a GL window opened once per process (tests that
// need pixels skip when no GL ES context can be made) and pixel access in screen space.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/World.h"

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

// A screen pixel (origin bottom-left) of a top-down RGBA read-back.
struct Pixels {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    Color At(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
    static Pixels Read() { return {Window::ReadPixels(), Window::drawableWidth(), Window::drawableHeight()}; }
};

inline float Luma(Color c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

// Fixture for tests that draw: a fresh world and a GL renderer, or a skip.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string& err = OpenTestWindow();
        if (!err.empty()) GTEST_SKIP() << "no GL ES context: " << err;
        World::Reset();
        std::string why;
        if (!Renderer::Init(false, &why)) GTEST_SKIP() << "renderer init failed: " << why;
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
