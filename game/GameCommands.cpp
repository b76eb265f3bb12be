// The game's subcommands: `validate [--content DIR] [PATH]` checks the content, `render-level N|all --out
// FILE.png` draws level pictures.
#include <cstdlib>
#include <iostream>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Renderer.h"
#include "game/Engine.h"
#include "game/GameMain.h"
#include "game/tools/LevelThumbnail.h"
#include "game/tools/LevelValidator.h"

namespace {

// `render-level all` draws levels 1 to this number, and the usage text quotes it as the upper
// bound.
constexpr int kLevelCount = 50;
// Pictures per row of the contact sheet: 50 levels at 10 a row give 5 rows.
constexpr int kSheetColumns = 10;

// Loading sprites, fonts and clips needs the null renderer and a silent mixer.
struct QuietEngine {
    QuietEngine() {
        Renderer::Init(true);
        AudioInitOptions audio;
        audio.driver = "dummy";
        AudioSystem::Init(audio);
    }
    // The world goes first, while the mixer and renderer its objects may use are still up; the
    // other two then close in the reverse of their start order.
    ~QuietEngine() {
        World::Reset();
        AudioSystem::Shutdown();
        Renderer::Shutdown();
    }
    // A copy would run the shutdown a second time.
    QuietEngine(const QuietEngine&) = delete;
    QuietEngine& operator=(const QuietEngine&) = delete;
};

// Exit status: 0 when the content passes, 1 for failures or when nothing was checked, 2 for bad
// arguments.
int Validate(const std::vector<std::string>& args) {
    // validate [--content DIR] [LEVEL_FILE_OR_FOLDER]
    std::string path;
    // Starts at 1 because args[0] is the subcommand's own name.
    for (size_t i = 1; i < args.size(); ++i) {
        // A trailing --content with no folder fails this test, then fails the next one for its
        // leading dashes, and so ends in the usage message.
        if (args[i] == "--content" && i + 1 < args.size()) {
            Resources::SetContentRoot(args[++i]);
        } else if (path.empty() && args[i].rfind("--", 0) != 0) {
            path = args[i];
        } else {
            std::cerr << "usage: nightblade validate [--content DIR] [LEVEL_FILE_OR_FOLDER]\n";
            return 2;
        }
    }
    // Asset errors are reported once, on the failure lines, not echoed as they happen.
    Debug::SetEchoToStderr(false);
    LevelValidator::Report report;
    {
        // Scoped so that the engine is torn down before stderr echo comes back and the report is
        // printed; the report is declared outside because it outlives the engine.
        QuietEngine engine;
        report = !path.empty() ? LevelValidator::ValidatePath(path) : LevelValidator::ValidateContent();
    }
    Debug::SetEchoToStderr(true);
    for (const auto& f : report.failures) std::cout << f.ToString() << "\n";
    std::cout << "validate: " << report.assetsChecked << " assets checked (" << report.levelsChecked
              << " levels), " << report.failures.size()
              << (report.failures.size() == 1 ? " failure" : " failures") << "\n";
    if (report.assetsChecked == 0) {
        // A wrong folder must not pass as clean content.
        std::cerr << "validate: nothing to check in '" << (path.empty() ? Resources::ContentRoot() : path)
                  << "'\n";
        return 1;
    }
    return report.ok() ? 0 : 1;
}

// Parses and checks the arguments first, so that a usage error returns 2 before any engine part is
// started. Failures after that return 1.
int RenderLevel(const std::vector<std::string>& args) {
    std::string which, out;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--out" && i + 1 < args.size())
            out = args[++i];
        else if (which.empty())
            which = args[i];
        else
            which = "?";
    }
    int number = 0;
    if (which != "all") {
        // The whole word must be a number: "7" gives 7, while "7x" stops at the x and "?" (the
        // mark for a surplus argument) converts nothing, so both leave number at 0 and lead to the
        // usage message. For "all", number also stays 0.
        char* end = nullptr;
        long n = std::strtol(which.c_str(), &end, 10);
        if (!which.empty() && end && *end == '\0' && n >= 1 && n <= 999) number = static_cast<int>(n);
    }
    if (out.empty() || (which != "all" && number == 0)) {
        std::cerr << "usage: nightblade render-level N|all --out FILE.png   (N: the level's file number, 1-"
                  << kLevelCount << ")\n";
        return 2;
    }
    std::string error;
    if (!LevelThumbnail::Open(error)) {
        std::cerr << "nightblade render-level: " << error << "\n";
        return 1;
    }
    AudioInitOptions audio;
    audio.driver = "dummy";
    AudioSystem::Init(audio);
    int status = 0;
    std::vector<LevelImage> images;
    // One loop serves both forms: number 12 runs from 12 to 12, and number 0 (all) runs from 1 to
    // kLevelCount.
    for (int n = number ? number : 1; n <= (number ? number : kLevelCount); ++n) {
        LevelImage im;
        if (!LevelThumbnail::Render(n, im, error)) {
            std::cerr << "nightblade render-level: " << error << "\n";
            status = 1;
            // Leaves the loop rather than the function, so that the thumbnail renderer and the
            // audio are still closed below.
            break;
        }
        images.push_back(std::move(im));
    }
    LevelThumbnail::Close();
    AudioSystem::Shutdown();
    if (status != 0) return status;
    // images[0] exists here: status 0 means that the single pass pushed its picture. The pictures
    // are used after Close(), so a LevelImage has to hold its own pixels.
    LevelImage result = number ? images[0] : LevelThumbnail::ContactSheet(images, kSheetColumns);
    if (!LevelThumbnail::Save(result, out)) {
        std::cerr << "nightblade render-level: cannot write " << out << "\n";
        return 1;
    }
    std::cout << "wrote " << out << " (" << result.width << "x" << result.height << ")\n";
    return 0;
}

}  // namespace

// Returns whether the command was recognised, not whether it succeeded; the outcome goes to
// status, which is left untouched when the result is false.
bool GameMain::RunCommand(const std::vector<std::string>& args, int& status) {
    if (args.empty()) return false;
    if (args[0] == "validate") {
        status = Validate(args);
        return true;
    }
    if (args[0] == "render-level") {
        status = RenderLevel(args);
        return true;
    }
    return false;
}
