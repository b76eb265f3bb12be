#include "game/GameMain.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/device/Toast.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/bot/AutoplayBot.h"
#include "game/data/SaveData.h"

namespace {
// Owned for the run; made by the setup, dropped by the shutdown.
std::unique_ptr<AutoplayBot> gBot;

// Once per launch, on screen: what the store could not do.
void TellStoreProblem() {
    const char* text = nullptr;
    switch (nb::PlayerPrefs::Problem()) {
        case nb::PrefsStore::Problem::None:
            return;
        case nb::PrefsStore::Problem::Damaged:
            text = "Some saved progress could not be read.";
            break;
        case nb::PrefsStore::Problem::ReadOnly:
            text = "Progress cannot be saved on this device.";
            break;
        case nb::PrefsStore::Problem::Unusable:
            text = "Saved progress could not be read, and progress cannot be saved.";
            break;
    }
    nb::Toast::Show(text, nb::ToastLength::Long);
}
}  // namespace

void GameMain::RegisterOptions() {
    const nb::AppOptionDefinition options[] = {
        {"--autoplay", "", ""},
        {"--levels", "A-B", "--autoplay"},
        {"--report", "FILE.json", "--autoplay"},
        {"--continue", "", "--autoplay"},  // play on from the stored progress (needs --data-dir)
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

bool GameMain::Install(nb::AppOptions& opts, std::string& error) {
    if (opts.Has("--continue") && opts.Has("--levels"))
        return error = "give --levels or --continue, not both", false;
    if (opts.Has("--continue") && opts.dataDir.empty()) return error = "--continue needs --data-dir", false;
    // The bot writes its own starting save: the player's store is never its to change.
    if (opts.Has("--autoplay")) opts.memoryStore = true;
    nb::Application::SetGameSetup([](const nb::AppOptions& o, std::string& error) {
        TellStoreProblem();
        if (!o.Has("--autoplay")) return true;
        AutoplayBot::Options bo;
        bo.trace = o.verbose;
        bo.report = o.Value("--report");
        if (o.Has("--continue")) {
            // Plays on from the stored progress: the next fifty levels from the one stored.
            bo.first = SaveData::LevelUnlocked() + 1;
            bo.last = bo.first + 49;
        } else {
            std::string levels = o.Value("--levels");
            if (!levels.empty() && !AutoplayBot::ParseLevels(levels, bo.first, bo.last, error)) return false;
            // The bot's starting save: the progress a player who reached the first level would have.
            AutoplayBot::WriteStartingSave(bo.first);
        }
        gBot = std::make_unique<AutoplayBot>(bo);
        gBot->Install();
        return true;
    });
    if (!opts.Has("--autoplay")) return true;
    nb::Application::SetGameShutdown([](int status) {
        if (!gBot) return status;
        if (!gBot->finished()) {
            std::fputs("autoplay: the run ended before the bot finished\n", stdout);
            std::fputs((gBot->Summary() + "\n").c_str(), stdout);
            status = status ? status : 1;
        } else if (status == 0) {
            // Errors logged after the bot's summary (while the game shut down) fail the run too.
            status = gBot->status();
            if (status != 0)
                std::fputs(("autoplay: after the run: " + gBot->Summary() + "\n").c_str(), stdout);
        }
        gBot.reset();
        return status;
    });
    return true;
}
