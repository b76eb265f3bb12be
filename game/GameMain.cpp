#include "game/GameMain.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "engine/app/Application.h"
#include "game/bot/AutoplayBot.h"

namespace {
// Owned for the run; made by the setup, dropped by the shutdown.
std::unique_ptr<AutoplayBot> gBot;
}  // namespace

void GameMain::RegisterOptions() {
    const nb::AppOptionDefinition options[] = {
        {"--autoplay", "", ""},
        {"--levels", "A-B", "--autoplay"},
        {"--report", "FILE.json", "--autoplay"},
    };
    for (const auto& o : options) {
        std::string error;
        // A clash is a programming fault in this list: the program could not parse its own options.
        if (!nb::RegisterAppOption(o, &error)) throw std::logic_error(error);
    }
    nb::RegisterAppCommandUsage("nightblade validate [--content DIR] [PATH]");
    nb::RegisterAppCommandUsage("nightblade render-level N|all --out FILE.png");
}

void GameMain::ChooseStartScene(nb::AppOptions& opts) {
    if (opts.sceneSet || !opts.demo.empty()) return;
    opts.scene = opts.Has("--autoplay") || !opts.inputFile.empty() ? "GameScene" : "Splash";
}

void GameMain::Install(const nb::AppOptions& opts) {
    if (!opts.Has("--autoplay")) return;
    nb::Application::SetGameSetup([](const nb::AppOptions& o, std::string& error) {
        AutoplayBot::Options bo;
        bo.trace = o.verbose;
        bo.report = o.Value("--report");
        std::string levels = o.Value("--levels");
        if (!levels.empty() && !AutoplayBot::ParseLevels(levels, bo.first, bo.last, error)) return false;
        // The bot's starting save: the progress a player who reached the first level would have.
        AutoplayBot::WriteStartingSave(bo.first);
        gBot = std::make_unique<AutoplayBot>(bo);
        gBot->Install();
        return true;
    });
    nb::Application::SetGameShutdown([](int status) {
        if (!gBot) return status;
        if (!gBot->finished()) {
            std::fputs("autoplay: the run ended before the bot finished\n", stdout);
            std::fputs((gBot->Summary() + "\n").c_str(), stdout);
            status = status ? status : 1;
        } else if (status == 0) {
            // Errors logged after the bot's summary (while the game shut down) fail the run too.
            status = gBot->status();
            if (status != 0) std::fputs(("autoplay: after the run: " + gBot->Summary() + "\n").c_str(), stdout);
        }
        gBot.reset();
        return status;
    });
}
