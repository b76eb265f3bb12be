// The program replays: the same seed and input script give the same state dump, byte for
// byte, and another seed gives another game. Runs the built program headless, as CI and the
// bot do, each run in a fresh data folder of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/assets/Json.h"

namespace {

namespace fs = std::filesystem;

class DeterminismTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(NB_TEST_OUTPUT_DIR) / "determinism";
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Play from the home screen into level 4 (its guards patrol at random), walking the
        // player with the finger twice.
        std::ofstream(dir_ / "input.jsonl") << R"({"t":0.5,"click":"HomePanel/buttonPlay"})"
                                               "\n"
                                            << R"({"t":1.5,"pointer":"down","world":[1,3]})"
                                               "\n"
                                            << R"({"t":4,"pointer":"up"})"
                                               "\n"
                                            << R"({"t":5,"pointer":"down","world":[-2,6]})"
                                               "\n"
                                            << R"({"t":8,"pointer":"up"})"
                                               "\n";
    }
    // Runs the program for 10 s of game time and returns its state dump.
    std::string Play(const std::string& name, int seed) {
        const fs::path data = dir_ / name;
        const std::string bin = std::string("'") + NB_GAME_BINARY + "'";
        const std::string quiet = " >'" + (dir_ / (name + ".log")).string() + "' 2>&1";
        int rc = std::system(
            (bin + " prefs set --int levelUnlocked 3 --data-dir '" + data.string() + "'" + quiet).c_str());
        EXPECT_EQ(rc, 0) << name;
        const fs::path dump = dir_ / (name + ".json");
        rc = std::system((bin + " --headless --seed " + std::to_string(seed) + " --seconds 10 --data-dir '" +
                          data.string() + "' --input '" + (dir_ / "input.jsonl").string() +
                          "' --dump-state '" + dump.string() + "'" + quiet)
                             .c_str());
        EXPECT_EQ(rc, 0) << name << ": see " << (dir_ / (name + ".log"));
        std::ifstream in(dump);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
};

TEST_F(DeterminismTest, SameSeedAndInputGiveTheSameStateDump) {
    const std::string first = Play("first", 7);
    const std::string second = Play("second", 7);
    const std::string other = Play("other", 8);
    ASSERT_FALSE(first.empty());
    const nb::Json dump = nb::Json::parse(first);
    ASSERT_EQ(dump["GameController"]["levelName"], "Level_004") << "the run reached the level";
    ASSERT_FALSE(dump["Guards"].empty());
    EXPECT_EQ(first, second);
    // The dump holds what the seed decides: the guards' patrols.
    EXPECT_NE(nb::Json::parse(other)["Guards"], dump["Guards"]);
}

}  // namespace
