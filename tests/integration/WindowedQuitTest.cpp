// A windowed run quits without closing its audio device or GL context itself (the process
// exit does that): it must still end cleanly, with its dump written and its progress kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/assets/Json.h"

namespace {

namespace fs = std::filesystem;

TEST(WindowedQuitTest, AWindowedRunEndsCleanlyAndKeepsWhatItStored) {
    const fs::path dir = fs::path(NB_TEST_OUTPUT_DIR) / "windowed-quit";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string bin = std::string("'") + NB_GAME_BINARY + "'";
    const std::string data = " --data-dir '" + (dir / "data").string() + "'";
    // Two runs on one store: the second must find what the first kept.
    for (int run = 0; run < 2; ++run) {
        const fs::path dump = dir / ("dump" + std::to_string(run) + ".json");
        const fs::path log = dir / ("run" + std::to_string(run) + ".log");
        // Offscreen window, real GL drawing and the dummy audio driver (the test environment's).
        int rc = std::system((bin + " --scene GameScene --size 270x480 --frames 20" + data +
                              " --dump-state '" + dump.string() + "' >'" + log.string() + "' 2>&1")
                                 .c_str());
        ASSERT_EQ(rc, 0) << "see " << log;
        std::ifstream in(dump);
        std::stringstream s;
        s << in.rdbuf();
        nb::Json j = nb::Json::parse(s.str(), nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << dump;
        EXPECT_EQ(j["engine"]["frameCount"], 20) << dump;
        EXPECT_EQ(j["engine"]["errors"], 0) << "see " << log;
    }
    int rc =
        std::system((bin + " prefs dump" + data + " >'" + (dir / "prefs.txt").string() + "' 2>&1").c_str());
    EXPECT_EQ(rc, 0);
    std::ifstream prefs(dir / "prefs.txt");
    std::stringstream p;
    p << prefs.rdbuf();
    EXPECT_NE(p.str().find("\"CM\""), std::string::npos) << "the missions the runs stored are kept";
}

}  // namespace
