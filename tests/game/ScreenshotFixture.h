// Screens rendered through offscreen GL and written to build/shots/ for a person to look at.
// A process renders one size (the first it opens).
#pragma once

#include <filesystem>

#include "HomeScreenFixture.h"
#include "engine/render/Window.h"

namespace nbtest {

class ScreenshotFixture : public HomeScreenFixture {
protected:
    // Opens the hidden offscreen window at w x h; skips the test when there is no GL.
    void OpenWindow(int w, int h) {
        nb::UISystem::Uninstall();
        nb::Renderer::Shutdown();
        // One window per process: closing it unloads the GL driver, whose leftover allocations
        // the leak checker could then no longer attribute. The other size runs in its own
        // process (e.g. --gtest_filter='*HomeScreenshots*540x960').
        if (nb::Window::isOpen() && (nb::Window::drawableWidth() != w || nb::Window::drawableHeight() != h))
            GTEST_SKIP() << "the window of this process has another size";
        if (!nb::Window::isOpen()) {
            nb::WindowDesc desc;
            desc.width = w;
            desc.height = h;
            desc.hidden = true;
            desc.vsync = false;
            std::string err;
            if (!nb::Window::Open(desc, &err)) GTEST_SKIP() << "no GL here: " << err;
        }
        std::string err;
        if (!nb::Renderer::Init(false, &err)) GTEST_SKIP() << "no GL here: " << err;
        nb::Window::RefreshSize();
        nb::Screen::width = nb::Window::drawableWidth();
        nb::Screen::height = nb::Window::drawableHeight();
        nb::UISystem::Install();
        dir_ = std::string(NB_TEST_OUTPUT_DIR) + "/shots/";
        std::filesystem::create_directories(dir_);
    }
    // Renders frames until the screenshot is written; the window stays open for the process.
    bool Shoot(const std::string& name) {
        const std::string file = dir_ + name + "_" + std::to_string(nb::Screen::width) + "x" +
                                 std::to_string(nb::Screen::height) + ".png";
        std::filesystem::remove(file);
        nb::Renderer::RequestScreenshot(file);
        for (int i = 0; i < 3 && nb::Renderer::screenshotPending(); ++i) Frames(1);
        return std::filesystem::exists(file) && std::filesystem::file_size(file) > 1000;
    }
    std::string dir_;
};

}  // namespace nbtest
