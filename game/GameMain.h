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
    // Installs the game's setup (the autoplay bot, state reporters) for a run.
    static void Install(const nb::AppOptions& opts);
};
