// The autoplay bot on the real game: the main scene, the shipped levels, the screens. It
// plays only through the pointer and presses on screen elements.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/Json.h"
#include "engine/assets/Resources.h"
#include "engine/nav/NavMesh.h"
#include "game/bot/AutoplayBot.h"
#include "game/data/SaveData.h"
#include "tests/game/GameFixture.h"

namespace {

using nbtest::GameFixture;

// Lets the bot play levels in the game scene and checks its results, its printed lines, its report
// and its exit status. A test loads the scene, writes a starting save, builds the bot from its
// options and hands it to RunBot. RunBot collects the output in lines and steps frames until the
// bot is done or the time is up. Running out of time is not an error there, so tests look at
// finished() or at the results afterwards.
class AutoplayTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The last test swaps in a different layout under the name Level_001, so navigation data
        // must not carry over from one test to the next.
        NavMesh::ClearCache();
    }

    void StartGame() { LoadGameScene(); }

    // Runs frames until the bot is done or `seconds` of game time have passed.
    void RunBot(AutoplayBot& bot, float seconds) {
        bot.out = [this](const std::string& line) { lines.push_back(line); };
        bot.Install();
        // The limit is counted in frames at 60 per second: 120 seconds allow at most 7200 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60) && !bot.finished(); ++i) Frames(1);
    }

    std::vector<std::string> lines;
};

TEST_F(AutoplayTest, WinsTheFirstTwoLevelsThroughPointerAndScreensOnly) {
    StartGame();
    AutoplayBot::WriteStartingSave(1);
    AutoplayBot::Options o;
    o.first = 1;
    o.last = 2;
    o.report = (dataDir_ / "report.json").string();
    AutoplayBot bot(o);
    RunBot(bot, 120);

    ASSERT_TRUE(bot.finished()) << Joined(lines) << Joined(errors);
    EXPECT_EQ(bot.status(), 0) << Joined(lines) << Joined(errors);
    ASSERT_EQ(bot.results().size(), 2u) << Joined(lines);
    for (int i = 0; i < 2; ++i) {
        const auto& r = bot.results()[i];
        EXPECT_EQ(r.level, i + 1);
        EXPECT_TRUE(r.won);
        EXPECT_GE(r.kills, 1);
        EXPECT_GT(r.gems, 0) << "the gems read off the result screen";
        EXPECT_GE(r.attempts, 1);
        EXPECT_LE(r.attempts, o.maxAttempts);
    }
    EXPECT_EQ(SaveData::LevelUnlocked(), 2) << "both wins were the game's own";
    // One line for each of the two levels and a closing summary.
    ASSERT_EQ(lines.size(), 3u) << Joined(lines);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check.
    EXPECT_EQ(lines[0].rfind("level  1  won", 0), 0u) << lines[0];
    EXPECT_NE(lines[2].find("2/2 won"), std::string::npos) << lines[2];

    // The telemetry report holds the same levels with their figures.
    std::ifstream f(o.report);
    ASSERT_TRUE(f.good()) << o.report;
    Json doc = Json::parse(f);
    ASSERT_EQ(doc["levels"].size(), 2u) << doc.dump();
    for (int i = 0; i < 2; ++i) {
        const Json& l = doc["levels"][i];
        const auto& r = bot.results()[i];
        EXPECT_EQ(l["level"], i + 1);
        EXPECT_EQ(l["won"], true);
        EXPECT_EQ(l["attempts"], r.attempts);
        EXPECT_EQ(l["deaths"], r.deaths);
        EXPECT_EQ(l["damage"], r.damage);
        // With five health points, two deaths mean at least 10 damage. The value may be higher,
        // since hits that did not kill count too.
        EXPECT_GE(l["damage"].get<int>(), l["deaths"].get<int>() * 5) << "a death costs every health point";
        EXPECT_GT(l["seconds"].get<double>(), 0.0);
        EXPECT_FALSE(l["fog"].get<bool>());
        EXPECT_FALSE(l["bonus"].get<bool>());
        EXPECT_TRUE(l.contains("closestCall") && l.contains("secondsSeen")) << l.dump();
    }

    // Any error logged during the run makes it a failure and the summary says why: a plain
    // error line as much as an exception in a hook. Only the few the game logs on purpose pass.
    Debug::LogError("Rewarded ad is not ready yet.");
    // The run is already over, yet errors logged now still change the outcome: status() and
    // Summary() reflect the errors known at the time of the call. This first one is on the
    // expected list, so it is counted but does not fail the run.
    EXPECT_EQ(bot.status(), 0) << bot.Summary();
    EXPECT_NE(bot.Summary().find("1 expected errors"), std::string::npos) << bot.Summary();
    Debug::LogError("a screen without its close button");
    EXPECT_EQ(bot.status(), 1);
    EXPECT_NE(bot.Summary().find("failed: 1 error logged"), std::string::npos) << bot.Summary();
    EXPECT_NE(bot.Summary().find("error: a screen without its close button"), std::string::npos)
        << bot.Summary();
    Debug::LogException(std::runtime_error("boom"), "a hook");
    // The exception counts both as an error and as a crash. Together with the missing close button
    // that gives 2 errors, while the expected one is kept out of the sum.
    EXPECT_NE(bot.Summary().find("2 errors, 1 crashes"), std::string::npos) << bot.Summary();
}

TEST_F(AutoplayTest, StartsAtTheFirstLevelOfItsRangeFromTheStartingSave) {
    StartGame();
    AutoplayBot::WriteStartingSave(3);
    // A starting save for level 3 records the two levels before it as done, which makes 3 the next
    // one to play.
    EXPECT_EQ(SaveData::LevelUnlocked(), 2);
    AutoplayBot::Options o;
    o.first = 3;
    o.last = 3;
    AutoplayBot bot(o);
    RunBot(bot, 120);
    ASSERT_EQ(bot.results().size(), 1u) << Joined(lines) << Joined(errors);
    EXPECT_EQ(bot.results()[0].level, 3);
    EXPECT_TRUE(bot.results()[0].won) << Joined(lines);
    EXPECT_EQ(bot.status(), 0) << Joined(lines) << Joined(errors);
}

TEST_F(AutoplayTest, ReportsALevelItCannotWinAfterItsAttempts) {
    // A level whose only guard is walled in: no route reaches it.
    auto dir = dataDir_ / "content";
    std::filesystem::create_directories(dir / "Levels");
    // The ground spans -6 to 6 on both axes. The walls close off z 5 to 6, z 0 to 1 and x 0 to 1,
    // and the fourth side is the edge of the ground at x = 6. The guard at (3.5, 3) stands in that
    // pocket and the player at (-4, -4) outside it. The player and guard prefabs still come from
    // the regular content.
    std::ofstream(dir / "Levels" / "Level_001.json") << R"({
      "name": "Level_001",
      "components": [{"type": "LevelData", "enemyCondition": 1, "isLevelFOG": false, "isLevelTut": false}],
      "children": [
        {"name": "Ground", "tag": "Ground", "layer": "Ground", "scale": [12, 1, 12],
         "components": [{"type": "BoxCollider", "size": [1, 0.2, 1], "center": [0, -0.1, 0]}]},
        {"name": "WallN", "tag": "Obstacle", "layer": "Obstacle", "position": [3, 0, 5.5],
         "components": [{"type": "BoxCollider", "size": [6, 1, 1], "center": [0, 0.5, 0]}]},
        {"name": "WallS", "tag": "Obstacle", "layer": "Obstacle", "position": [3, 0, 0.5],
         "components": [{"type": "BoxCollider", "size": [6, 1, 1], "center": [0, 0.5, 0]}]},
        {"name": "WallW", "tag": "Obstacle", "layer": "Obstacle", "position": [0.5, 0, 3],
         "components": [{"type": "BoxCollider", "size": [1, 1, 6], "center": [0, 0.5, 0]}]},
        {"name": "Player", "prefab": "Prefabs/Player", "position": [-4, 0, -4]},
        {"name": "Guard", "prefab": "Prefabs/EnemyBonus", "position": [3.5, 0, 3]}
      ]
    })";
    // Must come before the scene is loaded, so that Level_001 is found in this folder first.
    Resources::PushSearchPath(dir.string());
    StartGame();
    AutoplayBot::WriteStartingSave(1);
    AutoplayBot::Options o;
    o.first = 1;
    o.last = 1;
    // Two attempts of 4 s each fit easily into the 60 s given to RunBot, so the bot has to end the
    // run by giving up and not by the time limit.
    o.maxAttempts = 2;
    o.attemptTimeout = 4;
    AutoplayBot bot(o);
    RunBot(bot, 60);
    // Removed before the first ASSERT, because a failing ASSERT leaves the function and would keep
    // the folder on the search path for later tests.
    Resources::PopSearchPath();

    ASSERT_TRUE(bot.finished()) << Joined(lines);
    EXPECT_EQ(bot.status(), 1);
    ASSERT_EQ(bot.results().size(), 1u) << Joined(lines);
    EXPECT_FALSE(bot.results()[0].won);
    EXPECT_EQ(bot.results()[0].attempts, 2);
    EXPECT_NE(Joined(lines).find("FAILED"), std::string::npos) << Joined(lines);
}

}  // namespace
