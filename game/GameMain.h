// The game's entry points into the program: the commands it adds and what it installs
// into the app before the first scene loads.
#pragma once

#include <string>
#include <vector>

#include "engine/app/AppOptions.h"

class GameMain {
public:
    // Handles a subcommand (validate, render-level); false when the name is not one of ours.
    static bool RunCommand(const std::vector<std::string>& args, int& status);
    // Adds the game's options (the autoplay bot's) and commands to the command line.
    static void RegisterOptions();
    // The scene a run starts in: the splash, unless --scene names one or the run is driven by
    // an input script or the bot (their timings and taps are written against the main scene).
    static void ChooseStartScene(nb::AppOptions& opts);
    // Checks the game's options against each other and installs the game's setup (the
    // autoplay bot, state reporters) for a run. A bot run keeps its progress in memory unless
    // --data-dir is given. False, with the reason, for options that do not go together.
    static bool Install(nb::AppOptions& opts, std::string& error);
};
