// The command line of the `nightblade` program: the engine's own options, and those the game
// registers before the command line is parsed.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nb {

// Limits of the run-length options: below kMinFixedDt the run clock stops advancing, and past
// the others a run would outlast any machine it runs on.
inline constexpr double kMinFixedDt = 1e-4;
inline constexpr double kMaxSeconds = 1e6;
inline constexpr int64_t kMaxFrames = 100'000'000;

struct AppOptions {
    bool headless = false;
    std::string dataDir;  // empty: the platform's data folder
    uint64_t seed = 0;
    bool seedSet = false;
    double fixedDt = 0;   // seconds per frame; 0: real time (headless defaults to 1/60)
    double seconds = -1;  // stop after this much unscaled time
    int64_t frames = -1;  // stop after this many frames
    std::string inputFile;
    std::string dumpState;
    std::string screenshot;
    double screenshotAt = 0;
    std::string scene;      // the scene to start in; the game chooses one when --scene is not given
    bool sceneSet = false;  // --scene given: the program keeps it instead of choosing its own
    std::string demo;       // a built-in test scene instead of the game ("render", "ui")
    int width = 540, height = 960;
    std::string contentDir;
    // The run keeps its progress in a store in memory unless dataDir names a folder (set by
    // the game for runs that must never touch the player's own store).
    bool memoryStore = false;
    bool verbose = false;
    // Set by a program whose process ends when Application::Run returns: the shutdown then
    // skips work only an ongoing process needs (closing the audio device and the window).
    bool exitAfterRun = false;
    double fps = 0;                  // windowed frame-rate cap; 0: the display's rate, 60 without vsync
    int safeArea[4] = {0, 0, 0, 0};  // insets in pixels: left, top, right, bottom (--safe-area)
    bool safeAreaSet = false;
    std::string date;  // "YYYY-MM-DD": the local date the game believes it is; empty: the device's
    // Registered options that were given, by name ("--rooms" -> "1-3"; a flag's value is empty).
    std::map<std::string, std::string> registered;

    bool Has(const std::string& name) const { return registered.count(name) != 0; }
    // The value of a registered option; empty when it was not given.
    std::string Value(const std::string& name) const {
        auto it = registered.find(name);
        return it == registered.end() ? std::string() : it->second;
    }
};

// An option the game adds to the command line.
struct AppOptionDefinition {
    std::string name;       // "--rooms"
    std::string valueName;  // shown in the usage ("A-B"); empty: a flag that takes no value
    std::string goesWith;   // another registered option it needs beside it ("--bot"), or empty
};
// Adds an option to every later parse. False, with the reason, for a name without "--", one
// the engine or an earlier registration has, or a goesWith that is not registered. The same
// definition registered again is accepted (registration may run more than once).
bool RegisterAppOption(const AppOptionDefinition& definition, std::string* error = nullptr);
// A usage line for a command the game adds ("nightblade validate [PATH]"); a repeated line is kept once.
void RegisterAppCommandUsage(const std::string& line);

// Fills `out` from argv (program name excluded). Returns false with a message naming the
// offending argument.
bool ParseAppOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error);
std::string AppUsage();

}  // namespace nb
