// Runs the program: opens the store and the window (or the headless runner), loads the
// main scene and drives frames until a stop condition or quit.
#pragma once

#include <functional>
#include <string>

#include "engine/app/AppOptions.h"

namespace nb {

class InputScript;

class Application {
public:
    // Exit status of a run whose progress could not be stored (the store was unusable or
    // read-only, or a write never got through).
    static constexpr int kExitNotSaved = 3;

    // Called after the engine is up and the first scene is loaded; the game adds its own
    // systems here (a bot that plays it, for one). Returning false fails the start.
    using Setup = std::function<bool(const AppOptions&, std::string& error)>;
    static void SetGameSetup(Setup fn);
    // Called once when the run ends, before the state dump; may set the exit status.
    static void SetGameShutdown(std::function<int(int status)> fn);

    static int Run(const AppOptions& options);
    // Asks the loop to end after this frame with the given exit status.
    static void Quit(int status = 0);
    static const AppOptions& options();
    static InputScript& input();
    // Seconds of unscaled time since the run started (the input script's clock).
    static double runTime();
    // With --verbose, once the frame now being built is presented, prints "<what> on screen at
    // wall clock S s" (S: seconds since the Unix epoch), so a script can time the start against
    // its own clock from the launch, loader included.
    static void ReportOnScreen(std::string what);
};

}  // namespace nb
