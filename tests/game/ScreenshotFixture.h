// Screens rendered through offscreen GL: written to test-output/shots/ (build folder) for a
// person to look at, and checked by their pixels. A process renders one size (the first it
// opens); CTest runs every test in a process of its own.
#pragma once

#include <filesystem>

#include "HomeScreenFixture.h"
#include "engine/render/Window.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/render/ScreenPixels.h"

namespace nbtest {

class ScreenshotFixture : public HomeScreenFixture {
protected:
    // Opens the hidden offscreen window at w x h.
    void OpenWindow(int w, int h) {
        nb::UISystem::Uninstall();
        nb::Renderer::Shutdown();
        // One window per process: closing it unloads the GL driver, whose leftover allocations
        // the leak checker could then no longer attribute. The other size runs in its own
        // process (e.g. --gtest_filter='*HomeScreenshots*540x960').
        if (nb::Window::isOpen() && (nb::Window::drawableWidth() != w || nb::Window::drawableHeight() != h))
            GTEST_SKIP() << "the window of this process has another size (run one size per process)";
        if (!nb::Window::isOpen()) {
            nb::WindowDesc desc;
            desc.width = w;
            desc.height = h;
            desc.hidden = true;
            desc.vsync = false;
            std::string err;
            if (!nb::Window::Open(desc, &err)) FAIL() << "no GL window: " << err;
        }
        std::string err;
        if (!nb::Renderer::Init(false, &err)) FAIL() << "no GL renderer: " << err;
        nb::Window::RefreshSize();
        nb::Screen::width = nb::Window::drawableWidth();
        nb::Screen::height = nb::Window::drawableHeight();
        nb::UISystem::Install();
        dir_ = std::string(NB_TEST_OUTPUT_DIR) + "/shots/";
        std::filesystem::create_directories(dir_);
    }
    // Renders frames until the screenshot is written and returns the frame's pixels.
    nb::test::Pixels Shoot(const std::string& name) {
        const std::string file = dir_ + name + "_" + std::to_string(nb::Screen::width) + "x" +
                                 std::to_string(nb::Screen::height) + ".png";
        std::filesystem::remove(file);
        nb::Renderer::RequestScreenshot(file);
        for (int i = 0; i < 3 && nb::Renderer::screenshotPending(); ++i) Frames(1);
        EXPECT_TRUE(std::filesystem::exists(file) && std::filesystem::file_size(file) > 1000) << file;
        return nb::test::Pixels::Read();
    }
    // The share (0 to 1) of the pixels inside the shown element's rectangle that change when it
    // is hidden for a frame: near 0 when it is not drawn where it stands, or is covered.
    float DrawnShare(const std::string& path) {
        nb::GameObject* go = nb::UIQuery::Find(path);
        if (!go) {
            ADD_FAILURE() << path << " is not shown";
            return 0;
        }
        return nb::test::DrawnShare(go, go->GetComponent<nb::RectTransform>()->GetWorldRect(),
                                    [this] { Frames(1); });
    }
    std::string dir_;
};

}  // namespace nbtest
