// The whole program's run loop, headless: how a run ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/Application.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/World.h"

namespace {

namespace fs = std::filesystem;

class AppRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("nb_apprun_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        opts.headless = true;
        opts.dataDir = (dir_ / "data").string();
        opts.scene = "GameScene";  // the engine has no start scene of its own
    }
    void TearDown() override {
        nb::Application::SetGameSetup(nullptr);
        nb::Application::SetGameShutdown(nullptr);
        fs::remove_all(dir_);
    }
    fs::path dir_;
    nb::AppOptions opts;
};

// A headless run has no window events to carry a signal: the loop itself must see it, and the
// run must still shut down as a quit does (store saved, shutdown hook, state dump).
TEST_F(AppRunTest, TermAndIntStopAHeadlessRunCleanly) {
    for (int signo : {SIGTERM, SIGINT}) {
        opts.frames = 1'000'000;
        opts.dumpState = (dir_ / "state.json").string();
        fs::remove(opts.dumpState);
        bool shutdownRan = false;
        nb::Application::SetGameSetup([signo](const nb::AppOptions&, std::string&) {
            nb::World::Get().AddSystem(nb::Phase::Input, nb::SystemOrder::kGame, "raise", [signo] {
                if (nb::Time::frameCount == 20) {
                    nb::PlayerPrefs::SetInt("probe", signo);
                    std::raise(signo);
                }
            });
            return true;
        });
        nb::Application::SetGameShutdown([&](int status) {
            shutdownRan = true;
            return status;
        });
        int status = nb::Application::Run(opts);
        EXPECT_EQ(status, 128 + signo);
        EXPECT_TRUE(shutdownRan);
        EXPECT_TRUE(fs::exists(opts.dumpState)) << signo;
        nb::PlayerPrefs::Open(opts.dataDir);
        EXPECT_EQ(nb::PlayerPrefs::GetInt("probe"), signo);
        nb::PlayerPrefs::Close();
    }
}

TEST_F(AppRunTest, ADumpThatCannotBeWrittenFailsTheRun) {
    opts.frames = 5;
    fs::create_directories(dir_ / "gone");
    opts.dumpState = (dir_ / "gone" / "state.json").string();
    nb::Application::SetGameSetup([this](const nb::AppOptions&, std::string&) {
        fs::remove_all(dir_ / "gone");
        return true;
    });
    EXPECT_EQ(nb::Application::Run(opts), 1);
}

}  // namespace
