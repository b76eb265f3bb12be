// With --verbose the program tells when the home screen's first frame went out, on the wall
// clock, so a script can time the start from its own launch; without it, it says nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

double WallNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

TEST(StartupReportTest, TheHomeScreensFirstFrameIsReportedOnceOnTheWallClockOnlyWhenVerbose) {
    const fs::path dir = fs::path(NB_TEST_OUTPUT_DIR) / "startup-report";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string marker = "home screen on screen at wall clock ";
    for (bool verbose : {true, false}) {
        const fs::path log = dir / (verbose ? "verbose.log" : "quiet.log");
        const double before = WallNow();
        int rc =
            std::system((std::string("'") + NB_GAME_BINARY + "' --headless --scene GameScene --seconds 0.5" +
                         " --data-dir '" + (dir / "data").string() + "'" + (verbose ? " --verbose" : "") +
                         " >'" + log.string() + "' 2>&1")
                            .c_str());
        const double after = WallNow();
        ASSERT_EQ(rc, 0) << "see " << log;
        std::ifstream in(log);
        std::string line;
        int seen = 0;
        while (std::getline(in, line)) {
            if (line.rfind(marker, 0) != 0) continue;
            ++seen;
            double at = std::stod(line.substr(marker.size()));
            EXPECT_GE(at, before - 0.01) << line;
            EXPECT_LE(at, after + 0.01) << line;
        }
        EXPECT_EQ(seen, verbose ? 1 : 0) << "see " << log;
    }
}

}  // namespace
