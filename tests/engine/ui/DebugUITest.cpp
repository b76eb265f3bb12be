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
    EXPECT_EQ(frames, 1);
    // Headless frames draw nothing unless the triangles are asked for.
    ASSERT_TRUE(DebugUI::drawData());
    EXPECT_EQ(DebugUI::drawData()->TotalVtxCount, 0);
    DebugUI::KeepDrawData(true);
    Frame();
    EXPECT_EQ(frames, 2);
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

// Headless frames skip the triangles; everything input decides must come out as in drawn frames:
// a pointer script over a movable window (hover, press, drag, a scrolled list, a checkbox, a
// button) leaves the same trace either way.
TEST_F(DebugUITest, UndrawnFramesBehaveLikeDrawnOnes) {
    auto run = [this](bool drawn) {
        DebugUI::Uninstall();
        Input::Reset();
        DebugUI::Install();
        DebugUI::KeepDrawData(drawn);
        std::vector<std::string> trace;
        bool ticked = false;
        float scroll = 0;
        int pressed = 0;
        int pass = DebugUI::AddPass([&] {
            Rect r{100, 100, 400, 500};
            ImGui::SetNextWindowPos({r.x, r.y}, ImGuiCond_Appearing);
            ImGui::SetNextWindowSize({r.width, r.height}, ImGuiCond_Appearing);
            ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 8);
            if (ImGui::Begin("##movable", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize)) {
                ImGui::Checkbox("tick", &ticked);
                if (ImGui::Button("press", {200, 60})) ++pressed;
                ImGui::BeginChild("list", {0, 250}, true, ImGuiWindowFlags_AlwaysVerticalScrollbar);
                for (int i = 0; i < 40; ++i) ImGui::TextWrapped("line %d of a log that wraps at the edge", i);
                scroll = ImGui::GetScrollY();
                ImGui::EndChild();
            }
            const ImVec2 pos = ImGui::GetWindowPos();
            ImGui::End();
            ImGui::PopStyleVar();
            trace.push_back(std::to_string(pos.x) + "," + std::to_string(pos.y) + " s" +
                            std::to_string(scroll) + " t" + std::to_string(ticked) + " p" +
                            std::to_string(pressed) + " w" + std::to_string(DebugUI::WantsPointer()));
        });
        const float h = static_cast<float>(Screen::height);
        // (x, y) from the window's top-left in ImGui pixels; down or up.
        const struct {
            float x, y;
            bool down;
        } steps[] = {{10, 10, false},  {130, 125, false}, {130, 125, true},  {130, 125, false},
                     {200, 190, true}, {200, 190, false}, {300, 400, false}, {476, 300, true},
                     {476, 420, true}, {476, 440, false}, {420, 125, true},  {400, 300, true},
                     {600, 500, true}, {600, 500, false}, {700, 600, false}, {20, 20, true},
                     {20, 20, false}};
        for (const auto& st : steps) {
            Input::SetPointer(st.down, {st.x, h - st.y});
            Frame();
            Frame();
        }
        DebugUI::RemovePass(pass);
        return trace;
    };
    const std::vector<std::string> undrawn = run(false);
    const std::vector<std::string> drawn = run(true);
    EXPECT_EQ(undrawn, drawn);
    // The script did reach every control: ticked, pressed, scrolled and dragged the window.
    ASSERT_FALSE(drawn.empty());
    EXPECT_NE(drawn.back().find("t1 p1"), std::string::npos) << drawn.back();
    EXPECT_EQ(drawn.back().find(" s0.0"), std::string::npos) << drawn.back();
    EXPECT_EQ(drawn.back().rfind("100.000000,100.000000", 0), std::string::npos) << drawn.back();
}
