#include <imgui.h>

#include "UITestUtil.h"
#include "engine/ui/Button.h"
#include "engine/ui/DebugUI.h"

using namespace nb;
using nbtest::UITest;

namespace {
class DebugUITest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        DebugUI::Install();
    }
    void TearDown() override {
        DebugUI::Uninstall();
        UITest::TearDown();
    }
};
}  // namespace

TEST_F(DebugUITest, WindowsRunEveryFrameHeadlessAndTakeClicks) {
    int frames = 0, pressed = 0;
    DebugUI::AddWindow("Console", [&] {
        ++frames;
        ImGui::SetWindowPos(ImVec2(0, 0), ImGuiCond_Always);
        ImGui::SetWindowSize(ImVec2(500, 400), ImGuiCond_Always);
        if (ImGui::Button("Run", ImVec2(200, 80))) ++pressed;
    });
    Frame();
    Frame();
    EXPECT_EQ(frames, 2);
    ASSERT_TRUE(DebugUI::drawData());
    EXPECT_GT(DebugUI::drawData()->TotalVtxCount, 0);

    // The ImGui button lies near the window's top-left; ImGui's y runs down from the top.
    Vector2 onButton{60, static_cast<float>(Screen::height) - 80};
    Input::SetPointer(true, onButton);
    Frame();
    Frame();
    Input::SetPointer(false, onButton);
    Frame();
    Frame();
    EXPECT_EQ(pressed, 1);
    DebugUI::SetWindowOpen("Console", false);
    Frame();
    EXPECT_EQ(frames, 6);
}

TEST_F(DebugUITest, ScreenUIUnderADebugWindowGetsNoPointer) {
    DebugUI::AddWindow("Console", [] {
        ImGui::SetWindowPos(ImVec2(0, 0), ImGuiCond_Always);
        ImGui::SetWindowSize(ImVec2(600, 600), ImGuiCond_Always);
    });
    int clicks = 0;
    // A button in the top-left corner, under the window.
    auto* go = Element("b", nullptr, {0, 1}, {0, 1}, {150, -150}, {200, 200});
    go->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    Vector2 at{150, static_cast<float>(Screen::height) - 150};
    Input::MovePointer(at);
    Frame();  // the window appears
    Frame();  // ImGui learns the pointer is over it
    Tap(at);
    EXPECT_EQ(clicks, 0);
    DebugUI::SetWindowOpen("Console", false);
    Frame();
    Frame();
    Tap(at);
    EXPECT_EQ(clicks, 1);
}

TEST_F(DebugUITest, AWindowThatThrowsIsLoggedAndTheFrameStillEnds) {
    int after = 0;
    DebugUI::AddWindow("Bad", [] {
        ImGui::BeginChild("child");
        throw std::runtime_error("broken window");
    });
    DebugUI::AddWindow("Good", [&] { ++after; });
    Frame();
    Frame();
    EXPECT_EQ(after, 2);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("broken window"), std::string::npos);
}
