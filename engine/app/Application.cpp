#include "engine/app/Application.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/app/AppLifecycle.h"
#include "engine/app/FramePacer.h"
#include "engine/app/InputScript.h"
#include "engine/app/Platform.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/StateDump.h"
#include "engine/core/Time.h"
#include "engine/device/Clock.h"
#include "engine/input/Input.h"
#include "engine/prefs/DefaultDataDir.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/World.h"

namespace nb {

namespace {
AppOptions gOptions;
InputScript gScript;
Application::Setup gSetup;
std::function<int(int)> gShutdown;
bool gQuit = false;
int gStatus = 0;
double gRunTime = 0;
std::string gOnScreen;  // what ReportOnScreen waits to see presented

bool WriteDump(const std::string& path) {
    Json doc = StateDump::Collect();
    std::ofstream out(path);
    if (out) {
        out << doc.dump(2) << "\n";
        out.close();
    }
    if (!out) {
        Debug::LogError("cannot write the state dump to '" + path + "'");
        return false;
    }
    return true;
}

// Set by SIGTERM and SIGINT; the frame loop ends at the next frame boundary and the run shuts
// down as a quit does (final save, shutdown hook, dump). The handlers are one-shot: a second
// signal ends the process at once.
volatile std::sig_atomic_t gStopSignal = 0;

void OnStopSignal(int signo) {
    gStopSignal = signo;
}

void InstallStopHandlers() {
    gStopSignal = 0;
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

void RestoreStopHandlers() {
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}
}  // namespace

void Application::SetGameSetup(Setup fn) {
    gSetup = std::move(fn);
}
void Application::SetGameShutdown(std::function<int(int)> fn) {
    gShutdown = std::move(fn);
}
void Application::Quit(int status) {
    gQuit = true;
    gStatus = status;
}
const AppOptions& Application::options() {
    return gOptions;
}
InputScript& Application::input() {
    return gScript;
}
double Application::runTime() {
    return gRunTime;
}
void Application::ReportOnScreen(std::string what) {
    gOnScreen = std::move(what);
}

int Application::Run(const AppOptions& opts) {
    gOptions = opts;
    gQuit = false;
    gStatus = 0;
    gRunTime = 0;

    if (!opts.contentDir.empty()) Resources::SetContentRoot(opts.contentDir);
    if (!opts.contentDir.empty() && !std::filesystem::is_directory(opts.contentDir)) {
        std::fprintf(stderr, "nightblade: content folder '%s' not found\n", opts.contentDir.c_str());
        return 1;
    }
    if (!std::filesystem::is_directory(Resources::ContentRoot())) {
        std::fprintf(stderr, "nightblade: no content folder found; looked in:\n");
        for (const std::string& c : Resources::ContentCandidates()) std::fprintf(stderr, "  %s\n", c.c_str());
        std::fprintf(stderr, "use --content DIR to name one\n");
        return 1;
    }
    // Headless runs are deterministic: a fixed step and a seed. Windowed runs follow the clock.
    bool fixed = opts.headless || opts.fixedDt > 0;
    double dt = opts.fixedDt > 0 ? opts.fixedDt : 1.0 / 60.0;
    uint64_t seed =
        opts.seedSet
            ? opts.seed
            : (opts.headless
                   ? 1
                   : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    Random::InitState(seed);
    LocalDate date;
    std::string dateError;
    Clock::SetDate(!opts.date.empty() && Clock::ParseDate(opts.date, date, dateError) ? std::optional(date)
                                                                                      : std::nullopt);

    if (!opts.inputFile.empty()) {
        std::string err;
        if (!gScript.LoadFile(opts.inputFile, err)) {
            std::fprintf(stderr, "nightblade: %s\n", err.c_str());
            return 2;
        }
    }

    PlayerPrefs::SetLogHook([](const std::string& m) { Debug::LogWarning(m); });
    if (opts.memoryStore && opts.dataDir.empty()) {
        // A run the game marked as keeping nothing: the player's store is not opened at all.
        PlayerPrefs::OpenInMemory();
    } else {
        PlayerPrefs::Open(opts.dataDir.empty() ? DefaultDataDir() : opts.dataDir);
    }

    std::string err;
    if (!Platform::Init(opts, err)) {
        std::fprintf(stderr, "nightblade: failed to start: %s\n", err.c_str());
        PlayerPrefs::Close();
        return 1;
    }

    StateDump::AddReporter("engine", [] {
        World& w = World::Get();
        return Json{{"frameCount", Time::frameCount},     {"time", Time::time},
                    {"unscaledTime", Time::unscaledTime}, {"scene", w.sceneName()},
                    {"liveObjects", w.liveObjectCount()}, {"seed", Random::seed()},
                    {"errors", Debug::ErrorCount()}};
    });

    World& world = World::Get();
    world.SetSceneLoader(LoadSceneFromContent);
    bool started = true;
    if (!opts.demo.empty()) {
        started = Platform::BuildDemo(opts.demo, err);
    } else if (opts.scene.empty()) {
        err = "no scene to start in (give --scene NAME)";
        started = false;
    } else if (!world.LoadSceneNow(opts.scene)) {
        err = "the scene '" + opts.scene + "' could not be loaded";
        started = false;
    }
    if (started && gSetup) started = gSetup(opts, err);
    if (!started) {
        std::fprintf(stderr, "nightblade: failed to start: %s\n", err.c_str());
        Platform::Shutdown();
        PlayerPrefs::Close();
        return 1;
    }

    // After the platform is up, so these replace whatever handlers the window layer installed.
    InstallStopHandlers();
    bool screenshotDone = opts.screenshot.empty();
    if (opts.safeAreaSet)
        Screen::safeInsets = {opts.safeArea[0], opts.safeArea[1], opts.safeArea[2], opts.safeArea[3]};
    // Windowed runs: the display's rate (60 when it reports none); --fps caps it for tests.
    FramePacerDesc pace;
    double refresh = Platform::DisplayRefreshRate();
    pace.fps = opts.fps > 0 ? opts.fps : (refresh >= 30 ? refresh : 60);
    FramePacer pacer(pace);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!gQuit && !world.quitRequested() && !gStopSignal) {
        auto frameStart = Clock::now();
        Input::BeginFrame();
        Platform::PollEvents();
        if (AppLifecycle::paused() && !fixed) {
            // In the background or out of focus: time stands still and nothing is drawn. Wait
            // for the next event instead of spinning; the clock restarts on the way back.
            Platform::WaitForEvents(0.1);
            last = Clock::now();
            continue;
        }
        double frameDt = dt;
        if (!fixed) {
            auto now = Clock::now();
            frameDt = std::chrono::duration<double>(now - last).count();
            last = now;
            // A stall (a debugger, a slow disk) must not turn into one giant step.
            if (Time::frameCount == 0 || frameDt > 0.25) frameDt = 1.0 / 60.0;
        }
        gRunTime += frameDt;
        gScript.Apply(gRunTime);
        if (!screenshotDone && gRunTime + 1e-9 >= opts.screenshotAt) {
            Platform::RequestScreenshot(opts.screenshot);
            screenshotDone = true;
        }
        world.Frame(static_cast<float>(frameDt));
        PlayerPrefs::RetryPending();
        gScript.EndFrame();
        Platform::Present();
        if (!gOnScreen.empty()) {
            if (gOptions.verbose) {
                double wall =
                    std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
                        .count();
                std::printf("%s on screen at wall clock %.6f s\n", gOnScreen.c_str(), wall);
                std::fflush(stdout);
            }
            gOnScreen.clear();
        }
        if (opts.frames >= 0 && Time::frameCount >= opts.frames) break;
        if (opts.seconds >= 0 && gRunTime + 1e-9 >= opts.seconds) break;
        if (!fixed) {
            double spent = std::chrono::duration<double>(Clock::now() - frameStart).count();
            double wait = pacer.AfterFrame(spent, Platform::FrameUnchanged(), Platform::TakeInputSeen());
            if (wait > 0) Platform::WaitForEvents(wait);
        }
    }
    // A screenshot asked for at the very end still gets its frame.
    if (!screenshotDone && !gStopSignal) {
        Platform::RequestScreenshot(opts.screenshot);
        world.Frame(static_cast<float>(dt));
        Platform::Present();
    }

    world.SendApplicationQuit();
    PlayerPrefs::Save();
    int status = gStatus;
    if (gStopSignal) {
        std::fprintf(stderr, "nightblade: stopped by signal %d\n", static_cast<int>(gStopSignal));
        if (status == 0) status = 128 + gStopSignal;
    }
    if (gShutdown) status = gShutdown(status);
    if (!opts.dumpState.empty() && !WriteDump(opts.dumpState) && status == 0) status = 1;
    World::Reset();
    Platform::Shutdown(opts.exitAfterRun);
    // Progress that could not be kept fails the run, so scripts and launchers see it.
    PrefsStore::Problem problem = PlayerPrefs::Problem();
    bool kept = PlayerPrefs::Close();
    if (status == 0 &&
        (!kept || problem == PrefsStore::Problem::Unusable || problem == PrefsStore::Problem::ReadOnly)) {
        std::fprintf(stderr, "nightblade: progress of this run could not be saved\n");
        status = kExitNotSaved;
    }
    RestoreStopHandlers();
    return status;
}

}  // namespace nb
