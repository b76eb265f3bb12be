// Renders the home screen, a won result and a lost result with its countdown through offscreen
// GL at the phone's reference size and at the desktop window's size, and writes them to
// build/shots/ for a person to look at. A process renders one size (the first it meets).
#include <filesystem>

#include "HomeScreenFixture.h"
#include "engine/render/Window.h"

using namespace nb;

namespace {
class HomeScreenshots : public nbtest::HomeScreenFixture, public ::testing::WithParamInterface<Vector2> {
protected:
    void SetUp() override {
        HomeScreenFixture::SetUp();
        UISystem::Uninstall();
        Renderer::Shutdown();
        const int w = static_cast<int>(GetParam().x), h = static_cast<int>(GetParam().y);
        // One window per process: closing it unloads the GL driver, whose leftover allocations
        // the leak checker could then no longer attribute. The other size runs in its own
        // process (--gtest_filter='*HomeScreenshots*540x960').
        if (Window::isOpen() && (Window::drawableWidth() != w || Window::drawableHeight() != h))
            GTEST_SKIP() << "the window of this process has another size";
        if (!Window::isOpen()) {
            WindowDesc desc;
            desc.width = w;
            desc.height = h;
            desc.hidden = true;
            desc.vsync = false;
            std::string err;
            if (!Window::Open(desc, &err)) GTEST_SKIP() << "no GL here: " << err;
        }
        std::string err;
        if (!Renderer::Init(false, &err)) GTEST_SKIP() << "no GL here: " << err;
        Window::RefreshSize();
        Screen::width = Window::drawableWidth();
        Screen::height = Window::drawableHeight();
        UISystem::Install();
        dir_ = std::string(NB_SOURCE_DIR) + "/build/shots/";
        std::filesystem::create_directories(dir_);
    }
    // Renders frames until the screenshot is written; the window stays open for the process.
    bool Shoot(const std::string& name) {
        const std::string file =
            dir_ + name + "_" + std::to_string(Screen::width) + "x" + std::to_string(Screen::height) + ".png";
        std::filesystem::remove(file);
        Renderer::RequestScreenshot(file);
        for (int i = 0; i < 3 && Renderer::screenshotPending(); ++i) Frames(1);
        return std::filesystem::exists(file) && std::filesystem::file_size(file) > 1000;
    }
    std::string dir_;
};
}  // namespace

TEST_P(HomeScreenshots, HomeWonAndLost) {
    SaveData::SetLevelUnlocked(3);
    SaveData::SetGem(3250);
    SaveData::SetKey(1);
    ASSERT_TRUE(StartAtHome());
    ASSERT_TRUE(Click("HomePanel/topBar/buttonSetting"));
    Seconds(0.4f);
    EXPECT_TRUE(Shoot("home"));

    ASSERT_TRUE(Click("HomePanel/buttonPlay"));
    Frames(1);
    GC()->SetTempKeyInLevel(1);
    WinLevel(120);
    Seconds(2.2f);
    EXPECT_TRUE(Shoot("result_won"));
    ASSERT_TRUE(Click("ResultPanel/winContent/buttonCollect"));
    Seconds(1.2f);

    ASSERT_TRUE(Click("HomePanel/buttonPlay"));
    Frames(1);
    GC()->SetTempGemInLevel(45);
    LoseLevel();
    Seconds(2.3f);
    EXPECT_TRUE(Shoot("result_lost"));
    EXPECT_TRUE(errors.empty()) << Joined(errors);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HomeScreenshots, ::testing::Values(Vector2{1080, 1920}, Vector2{540, 960}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                    std::to_string(static_cast<int>(info.param.y));
                         });
