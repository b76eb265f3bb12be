// The in-game console: what it records and lists, and how taps open it.
#include "game/core/IngameConsole.h"
#include "tests/game/GameFixture.h"

using namespace nb;

namespace {
// Each test works on the shared console instance. The log is emptied after the base SetUp, so
// lines written during that setup cannot shift the indices and counts checked below.
class ConsoleTest : public nbtest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        console = IngameConsole::Instance();
        ASSERT_TRUE(console);
        console->ClearLog();
    }
    // One frame in which the finger goes up.
    void Tap() {
        // A tap takes two frames, one with the pointer down and one with it up. The press needs a
        // frame of its own, or there would be no held pointer for the second frame to release.
        Input::BeginFrame();
        Input::SetPointer(true, {500, 500});
        World::Get().Frame(1.0f / 60.0f);
        Input::BeginFrame();
        Input::SetPointer(false, {500, 500});
        World::Get().Frame(1.0f / 60.0f);
    }
    std::vector<std::string> Listed() const {
        std::vector<std::string> out;
        // ListedLines gives indices into Lines, not texts, so both must be read from the same
        // state of the log. Nothing may log or clear between the two calls.
        const auto lines = console->Lines();
        for (size_t i : console->ListedLines()) out.push_back(lines[i].message);
        return out;
    }
    IngameConsole* console = nullptr;
};
}  // namespace

TEST_F(ConsoleTest, FiveQuickTapsOpenItAndALateFifthStartsANewSeries) {
    // Four taps 0.1 s apart belong to one series, one short of opening the window.
    for (float t : {1.0f, 1.1f, 1.2f, 1.3f}) console->CountTap(t);
    console->CountTap(1.6f);  // 0.3 s after the fourth
    EXPECT_FALSE(console->show);
    // The count is 1, not 0, because the late tap is itself the first of the new series.
    EXPECT_EQ(console->clickCount, 1);
    for (float t : {1.7f, 1.8f, 1.9f}) console->CountTap(t);
    EXPECT_FALSE(console->show);
    // Taps at 1.6, 1.7, 1.8, 1.9 and 2.0 make five. Opening sets the count back to 0, so the next
    // series starts afresh.
    console->CountTap(2.0f);
    EXPECT_TRUE(console->show) << "the late tap and four quick ones make five";
    EXPECT_EQ(console->clickCount, 0);

    // Through the pointer: frames at 60 per second put taps well inside 0.2 s of each other.
    console->show = false;
    console->clickCount = 0;
    // The times passed by hand above have nothing to do with the frames below, so the tap state is
    // put back first. This value is just under the largest float, later than any frame time.
    console->finishTime = 3.4e38f;
    for (int i = 0; i < 4; ++i) Tap();
    EXPECT_FALSE(console->show);
    Tap();
    EXPECT_TRUE(console->show);
    Frames(3);  // the window draws without trouble in both modes
    console->ShowFullScreen();
    console->screenFulling = true;
    Frames(3);
    EXPECT_TRUE(errors.empty()) << Joined(errors);
}

TEST_F(ConsoleTest, WarningsAreCountedButNotListedUntilTheirFilterIsOn) {
    Debug::Log("plain");
    Debug::LogWarning("careful");
    Debug::LogError("broken");
    Debug::LogAssertion("assert");
    EXPECT_EQ(console->normalLogCount, 1);
    EXPECT_EQ(console->warningLogCount, 1);
    // The assertion is counted as an error, which makes two with "broken".
    EXPECT_EQ(console->errorLogCount, 2);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"plain", "broken", "assert"}));
    console->showWarning = true;
    console->showError = false;
    // Filters act when the lines are listed, not when they are recorded, so "careful" appears
    // although it was logged while warnings were hidden.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"plain", "careful"}));
    // Lines ignores the filters: "broken" is still at index 2 while errors are hidden.
    EXPECT_EQ(console->Lines()[2].type, LogType::Error);
    EXPECT_EQ(console->Lines()[0].time.size(), 8u) << console->Lines()[0].time;
    console->ClearLog();
    EXPECT_TRUE(console->Lines().empty());
    EXPECT_EQ(console->errorLogCount, 0);
}

TEST_F(ConsoleTest, CollapseListsARunOfEqualLinesOnceAndKeepsTheRest) {
    for (const char* m : {"a", "same", "same", "same", "b", "same"}) Debug::Log(m);
    EXPECT_EQ(Listed().size(), 6u);
    console->collapse = true;
    EXPECT_EQ(Listed(), (std::vector<std::string>{"a", "same", "b", "same"}));
    const auto listed = console->ListedLines();
    // The run of "same" fills indices 1 to 3, so the listed indices are 0, 3, 4 and 5. The final
    // "same" stays because "b" separates it from the run.
    EXPECT_EQ(listed[1], 3u) << "the last of the run stands for it";
}

TEST_F(ConsoleTest, ALongSessionKeepsTheNewestLinesAndCountsEveryOne) {
    // About five lines a level over a thousand levels, with a warning and an error now and then.
    const int lines = 5000;
    // Multiples of 100 give 50 warnings, and 1, 251, ... 4751 give 20 errors. The two never meet,
    // so 4930 plain lines remain.
    for (int i = 0; i < lines; ++i) {
        const std::string text = "line " + std::to_string(i);
        if (i % 100 == 0)
            Debug::LogWarning(text);
        else if (i % 250 == 1)
            Debug::LogError(text);
        else
            Debug::Log(text);
    }
    const auto kept = console->Lines();
    ASSERT_EQ(kept.size(), IngameConsole::kMaxLines);
    EXPECT_EQ(kept.front().message, "line " + std::to_string(lines - IngameConsole::kMaxLines));
    EXPECT_EQ(kept.back().message, "line " + std::to_string(lines - 1));
    // The counters cover all 5000 lines, including those already dropped from the kept ones.
    EXPECT_EQ(console->warningLogCount, 50);
    EXPECT_EQ(console->errorLogCount, 20);
    EXPECT_EQ(console->normalLogCount, lines - 70);
    console->collapse = true;
    // Every text is different, so collapse removes nothing. The 5 are the kept warnings, hidden by
    // default, and that number depends on kMaxLines.
    EXPECT_EQ(Listed().size(), IngameConsole::kMaxLines - 5) << "filters and collapse work on what is kept";
}

TEST_F(ConsoleTest, ShowMinimizesAtTheTopRightAndFullScreenKeepsTheMargin) {
    Screen::width = 1080;
    Screen::height = 1920;
    console->Show();
    EXPECT_TRUE(console->show);
    EXPECT_EQ(console->guiFontSize, 25);  // 17 × 1080 / 720, truncated
    // 1080 less the width of 100 and a margin of 20 gives 960. Full screen takes the margin off
    // both sides: 1080 - 40 = 1040 and 1920 - 40 = 1880.
    EXPECT_FLOAT_EQ(console->windowRect.x, 960);
    EXPECT_FLOAT_EQ(console->windowRect.y, 20);
    EXPECT_FLOAT_EQ(console->windowRect.width, 100);
    console->ShowFullScreen();
    EXPECT_FLOAT_EQ(console->windowRect.width, 1040);
    EXPECT_FLOAT_EQ(console->windowRect.height, 1880);
    console->Hide();
    EXPECT_FALSE(console->show);
}
