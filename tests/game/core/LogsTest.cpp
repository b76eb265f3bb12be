/*
 * Checks when the log functions write a line and when they wrap it in colour tags. Output is read
 * back from the fixture's two lists: lines receives every message written, errors only those from
 * LogError. A message gets through if logging is switched on or the call forces it.
 */
#include "game/core/Logs.h"
#include "tests/game/GameTestFixture.h"

namespace {

class LogsTest : public GameTest {};

TEST_F(LogsTest, SwitchesDecideWhatIsWritten) {
    Logs::Log("plain");
    Logs::Log("colored", false, Logs::Color::Red);
    Logs::LogError("err");
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(Logs::IsEnable());

    Logs::Log("forced", true, Logs::Color::Green);
    Logs::LogError("forced error", true);
    // The green message carries no tags, since the desktop editor switch is off. The forced error
    // lands in both lists.
    EXPECT_EQ(lines, (std::vector<std::string>{"forced", "forced error"}));
    EXPECT_EQ(errors, (std::vector<std::string>{"forced error"}));

    lines.clear();
    Logs::Settings::LogEnable = true;
    EXPECT_TRUE(Logs::IsEnable());
    Logs::Log("plain");
    Logs::LogError("err");
    EXPECT_EQ(lines, (std::vector<std::string>{"plain", "err"}));
}

TEST_F(LogsTest, ColourMarkupOnlyForTheDesktopEditorConsole) {
    Logs::Settings::LogEnable = true;
    Logs::Log("bare", false, Logs::Color::Magenta);
    Logs::Settings::DesktopEditor = true;
    for (auto [c, name] : {std::pair{Logs::Color::Yellow, "yellow"},
                           {Logs::Color::Red, "red"},
                           {Logs::Color::Green, "green"},
                           {Logs::Color::Blue, "blue"},
                           {Logs::Color::Magenta, "magenta"}}) {
        Logs::Log("m", false, c);
        // The loop runs after the switch is set, so each colour must produce its own tag, while
        // "bare" from before stays untagged.
        EXPECT_EQ(lines.back(), std::string("<color=") + name + ">m</color>");
    }
    Logs::Log("plain");  // the one-argument form never colours
    EXPECT_EQ(lines.front(), "bare");
    EXPECT_EQ(lines.back(), "plain");
}

}  // namespace
