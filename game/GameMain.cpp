#include "game/GameMain.h"

#include <cstdio>
#include <memory>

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
        case nb::PrefsStore::Problem::None: return;
        case nb::PrefsStore::Problem::Damaged: text = "Some saved progress could not be read."; break;
        case nb::PrefsStore::Problem::ReadOnly: text = "Progress cannot be saved on this device."; break;
        case nb::PrefsStore::Problem::Unusable:
            text = "Saved progress could not be read, and progress cannot be saved.";
            break;
    }
    nb::Toast::Show(text, nb::ToastLength::Long);
}
}  // namespace

void GameMain::Install(const nb::AppOptions& opts) {
    bool autoplay = opts.autoplay;
    nb::Application::SetGameSetup([autoplay](const nb::AppOptions& o, std::string& error) {
        TellStoreProblem();
        if (!autoplay) return true;
        AutoplayBot::Options bo;
        bo.trace = o.verbose;
        bo.report = o.report;
        if (o.continueSave) {
            // Plays on from the stored progress: the next fifty levels from the one stored.
            bo.first = SaveData::LevelUnlocked() + 1;
            bo.last = bo.first + 49;
        } else {
            if (!o.levels.empty() && !AutoplayBot::ParseLevels(o.levels, bo.first, bo.last, error)) return false;
            // The bot's starting save: the progress a player who reached the first level would have.
            AutoplayBot::WriteStartingSave(bo.first);
        }
        gBot = std::make_unique<AutoplayBot>(bo);
        gBot->Install();
        return true;
    });
    if (!autoplay) return;
    nb::Application::SetGameShutdown([](int status) {
        if (!gBot) return status;
        if (!gBot->finished()) {
            std::fputs("autoplay: the run ended before the bot finished\n", stdout);
            std::fputs((gBot->Summary() + "\n").c_str(), stdout);
            status = status ? status : 1;
        } else if (status == 0) {
            status = gBot->status();
        }
        gBot.reset();
        return status;
    });
}
