// Renders the sample screen (and the debug layer over it) through offscreen GL, writes
// test-output/ui_sample.png and ui_imgui.png in the build folder for a person to look at, and
// checks that the panel and the debug window are drawn where they stand.
#include <imgui.h>

#include <filesystem>

#include "UITestUtil.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/DebugUI.h"
#include "engine/ui/UIQuery.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/render/ScreenPixels.h"

using namespace nb;

namespace {
class ScreenshotTest : public nbtest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        WindowDesc desc;
        desc.width = 720;
        desc.height = 1280;
        desc.hidden = true;
        desc.vsync = false;
        std::string err;
        if (!Window::Open(desc, &err) || !Renderer::Init(false, &err)) FAIL() << "no GL: " << err;
        opened_ = true;
        Window::RefreshSize();
        UISystem::Install();
    }
    void TearDown() override {
        if (opened_) {
            UISystem::Uninstall();
            // The window stays open until the process ends: closing it unloads the GL driver,
            // whose leftover allocations the leak checker could then no longer attribute.
            Renderer::Shutdown();
        }
        UITest::TearDown();
    }
    // Renders frames until the requested screenshot has been written.
    bool Shoot(const std::string& file) {
        std::filesystem::remove(file);
        Renderer::RequestScreenshot(file);
        for (int i = 0; i < 3 && Renderer::screenshotPending(); ++i) Frame();
        return std::filesystem::exists(file) && std::filesystem::file_size(file) > 1000;
    }
    bool opened_ = false;
};
}  // namespace

TEST_F(ScreenshotTest, SampleScreenAndDebugWindow) {
    auto prefab = Resources::Load<Prefab>("Prefabs/UI/Samples/SampleScreen");
    ASSERT_TRUE(prefab);
    ASSERT_TRUE(Instantiate(*prefab, canvas->transform()));
    Frame();
    // Show the input field holding a name, as a player would leave it.
    ASSERT_TRUE(UIQuery::Click("SampleScreen/panel/inputName").ok);
    Input::TypeText("Kage");
    Frame();
    ASSERT_TRUE(UIQuery::ClickAt({10, 10}).ok);  // a press on the background ends the edit
    Frame();
    std::string dir = std::string(NB_TEST_OUTPUT_DIR) + "/";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(Shoot(dir + "ui_sample.png"));
    EXPECT_GT(Renderer::lastFrameStats().triangles, 50);
    const test::Pixels sample = test::Pixels::Read();
    GameObject* panel = UIQuery::Find("SampleScreen/panel");
    ASSERT_TRUE(panel);
    EXPECT_GT(
        test::DrawnShare(panel, panel->GetComponent<RectTransform>()->GetWorldRect(), [this] { Frame(); }),
        0.3f);

    int id = DebugUI::AddWindow("Console", [] {
        ImGui::SetWindowPos(ImVec2(20, 20), ImGuiCond_Always);
        ImGui::SetWindowSize(ImVec2(560, 420), ImGuiCond_Always);
        ImGui::TextUnformatted("Nightblade debug console");
        ImGui::Separator();
        static char buf[64] = "level 12";
        ImGui::InputText("command", buf, sizeof buf);
        ImGui::Button("Run", ImVec2(160, 0));
        ImGui::SameLine();
        ImGui::Button("Clear", ImVec2(160, 0));
        static float v = 0.6f;
        ImGui::SliderFloat("time scale", &v, 0, 1);
        ImGui::TextColored(ImVec4(1, 0.8f, 0.3f, 1), "[Log] Level 12 spawned");
    });
    Frame();
    EXPECT_TRUE(Shoot(dir + "ui_imgui.png"));
    // The window: 560 x 420 at (20, 20) from the top left.
    const test::Pixels withWindow = test::Pixels::Read();
    EXPECT_GT(test::ChangedShare(sample, withWindow, {20, float(withWindow.h - 440), 560, 420}), 0.5f);
    DebugUI::RemoveWindow(id);
    EXPECT_TRUE(errors.empty()) << errors.front();
}
