// The command line of the `nightblade` program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nb {

struct AppOptions {
    bool headless = false;
    std::string dataDir;          // empty: the platform's data folder
    uint64_t seed = 0;
    bool seedSet = false;
    double fixedDt = 0;           // seconds per frame; 0: real time (headless defaults to 1/60)
    double seconds = -1;          // stop after this much unscaled time
    int64_t frames = -1;          // stop after this many frames
    std::string inputFile;
    std::string dumpState;
    std::string screenshot;
    double screenshotAt = 0;
    std::string scene = "GameScene";
    bool sceneSet = false;        // --scene given: the program keeps it instead of choosing its own
    std::string demo;             // a built-in test scene instead of the game ("render", "ui")
    int width = 540, height = 960;
    std::string contentDir;
    bool autoplay = false;
    std::string levels;           // "A-B" for the autoplay bot
    std::string report;           // the autoplay bot's per-level telemetry, JSON
    bool verbose = false;
    double fps = 0;               // windowed frame-rate cap; 0: the display's rate, 60 without vsync
    int safeArea[4] = {0, 0, 0, 0};  // insets in pixels: left, top, right, bottom (--safe-area)
    bool safeAreaSet = false;
    std::string date;             // "YYYY-MM-DD": the local date the game believes it is; empty: the device's
};

// Fills `out` from argv (program name excluded). Returns false with a message naming the
// offending argument.
bool ParseAppOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error);
std::string AppUsage();

}  // namespace nb
