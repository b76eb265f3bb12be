// The nightblade program: the game, and the tools that share its engine (the preference
// store editor, the content validator, level thumbnails).
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/AppOptions.h"
#include "engine/app/Application.h"
#include "engine/prefs/DefaultDataDir.h"
#include "engine/prefs/PrefsCommand.h"
#include "game/GameMain.h"
#include "game/GameSetup.h"

int main(int argc, char** argv) {
    try {
        RegisterGame();
    } catch (const std::logic_error& e) {
        // Two component types (or layers) under one name: content could not tell them apart.
        std::cerr << "nightblade: registration failed: " << e.what() << "\n";
        return 1;
    }
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "prefs") {
        // `prefs ... [--data-dir DIR]`: the data folder option may stand anywhere.
        std::string dataDir = nb::DefaultDataDir();
        std::vector<std::string> rest;
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--data-dir") {
                if (i + 1 >= args.size()) {
                    std::cerr << "nightblade prefs: --data-dir needs a folder\n";
                    return 2;
                }
                dataDir = args[++i];
            } else {
                rest.push_back(args[i]);
            }
        }
        return nb::RunPrefsCommand(rest, dataDir, std::cout, std::cerr);
    }
    if (!args.empty() && !args[0].empty() && args[0][0] != '-') {
        int status = 0;
        if (GameMain::RunCommand(args, status)) return status;
        std::cerr << "nightblade: unknown command '" << args[0] << "'\n" << nb::AppUsage();
        return 2;
    }
    nb::AppOptions opts;
    std::string error;
    if (!nb::ParseAppOptions(args, opts, error)) {
        if (error == "help") {
            std::cout << nb::AppUsage();
            return 0;
        }
        std::cerr << "nightblade: " << error << "\n" << nb::AppUsage();
        return 2;
    }
    GameMain::ChooseStartScene(opts);
    if (!GameMain::Install(opts, error)) {
        std::cerr << "nightblade: " << error << "\n" << nb::AppUsage();
        return 2;
    }
    opts.exitAfterRun = true;  // main returns Run's status at once
    return nb::Application::Run(opts);
}
