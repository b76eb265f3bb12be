// Wall time of the game's own frame (headless, nothing drawn), measured inside the real
// program loop, one figure per frame:
//
//   frame_bench --level N [--seed S]   the autoplay bot plays level N; frames while the level
//                                      is in play count
//   frame_bench --guards N             a synthetic open level with N patrolling guards and the
//                                      player walled off in a corner; 10 s of play count
//
// Prints one JSON object: frames, median_ms, p99_ms, mean_ms, spawn_ms (the frame that
// spawned the level) and guards or level.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/AppOptions.h"
#include "engine/app/Application.h"
#include "engine/assets/Json.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "game/GameSetup.h"
#include "game/bot/AutoplayBot.h"
#include "game/data/SaveData.h"
#include "game/gameplay/GameController.h"

using namespace nb;

namespace {

using Clock = std::chrono::steady_clock;

// Frame-to-frame intervals taken at the very start of the input phase (order 0, before every
// engine system): one whole frame each.
// The frame in which the level was spawned (the spawn, the navigation bake and the first
// update of everything in it) is kept apart.
struct FrameClock {
    Clock::time_point last{};
    bool counting = false;
    bool wasInPlay = false;
    double spawnMs = -1;
    std::vector<double> ms;
    void Tick(bool count, bool inPlay) {
        auto now = Clock::now();
        if (last != Clock::time_point{}) {
            double d = std::chrono::duration<double, std::milli>(now - last).count();
            if (counting) ms.push_back(d);
            if (inPlay && !wasInPlay && spawnMs < 0) spawnMs = d;
        }
        counting = count;
        wasInPlay = inPlay;
        last = now;
    }
};

FrameClock gClock;

bool InPlay() {
    GameController* gc = GameController::Instance();
    return gc && gc->IsStart() && !gc->IsFinish();
}

// An open 16 x 28 floor with a few pillars, N guards on a grid over it, the player in a
// closed pen in one corner (no cone can see it, so nobody fires and the level never ends).
Json SyntheticLevel(int guards) {
    Json floor = Json::array();
    for (int x = -7; x <= 7; x += 2)
        for (int z = -13; z <= 13; z += 2)
            floor.push_back({{"prefab", "Levels/Parts/FloorTile"}, {"position", {x, 0, z}}});
    Json walls = Json::array();
    int wi = 0;
    auto wall = [&](float x, float z, float sx, float sz) {
        walls.push_back(
            {{"name", "Wall_" + std::to_string(wi++)},
             {"tag", "Obstacle"},
             {"layer", "Obstacle"},
             {"position", {x, 0, z}},
             {"components",
              Json::array({{{"type", "BoxCollider"}, {"size", {sx, 1, sz}}, {"center", {0, 0.5, 0}}}})}});
    };
    wall(0, 13.5f, 16, 1);
    wall(0, -13.5f, 16, 1);
    wall(7.5f, 0, 1, 28);
    wall(-7.5f, 0, 1, 28);
    for (int i = 0; i < 6; ++i)
        wall(-4.0f + 8.0f * static_cast<float>(i % 2), -8.0f + 4.0f * static_cast<float>(i), 1.5f, 0.5f);
    // The pen: the corner x in [-7, -4.5], z in [-13, -10.5].
    wall(-5.75f, -10.25f, 3.5f, 0.5f);
    wall(-4.25f, -11.75f, 0.5f, 3.0f);
    Json gs = Json::array();
    int cols = std::max(1, static_cast<int>(std::ceil(std::sqrt(guards * 14.0 / 26.0))));
    int rows = (guards + cols - 1) / cols;
    for (int i = 0; i < guards; ++i) {
        float x = -6.0f + 12.0f * (static_cast<float>(i % cols) + 0.5f) / static_cast<float>(cols);
        float z = -8.5f + 20.5f * (static_cast<float>(i / cols) + 0.5f) / static_cast<float>(rows);
        gs.push_back({{"prefab", "Prefabs/Enemy"},
                      {"name", "Enemy_" + std::to_string(i)},
                      {"position", {x, 0, z}},
                      {"rotation", {0, (i * 47) % 360, 0}}});
    }
    return {
        {"name", "Level_Synthetic"},
        {"components", Json::array({{{"type", "LevelData"}, {"enemyCondition", guards}}})},
        {"children",
         Json::array(
             {{{"name", "Ground"},
               {"tag", "Ground"},
               {"layer", "Ground"},
               {"position", {0, 0, 0}},
               {"scale", {16, 1, 28}},
               {"components",
                Json::array({{{"type", "BoxCollider"}, {"size", {1, 0.2, 1}}, {"center", {0, -0.1, 0}}}})}},
              {{"name", "Floor"}, {"children", floor}},
              {{"name", "Walls"}, {"children", walls}},
              {{"prefab", "Prefabs/Player"}, {"name", "Player"}, {"position", {-6.0, 0, -12.0}}},
              {{"name", "Guards"}, {"children", gs}}})}};
}

void Report(const char* key, int value) {
    std::vector<double> v = gClock.ms;
    if (v.empty()) {
        std::printf("{\"%s\": %d, \"frames\": 0}\n", key, value);
        return;
    }
    std::sort(v.begin(), v.end());
    double mean = 0;
    for (double x : v) mean += x;
    mean /= static_cast<double>(v.size());
    auto at = [&](double q) {
        return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
    };
    std::printf(
        "{\"%s\": %d, \"frames\": %zu, \"median_ms\": %.4f, \"p99_ms\": %.4f, \"mean_ms\": %.4f, "
        "\"spawn_ms\": %.4f}\n",
        key, value, v.size(), at(0.5), at(0.99), mean, gClock.spawnMs);
}

}  // namespace

int main(int argc, char** argv) {
    int level = 0, guards = 0;
    uint64_t seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--level")
            level = std::atoi(argv[i + 1]);
        else if (a == "--guards")
            guards = std::atoi(argv[i + 1]);
        else if (a == "--seed")
            seed = std::strtoull(argv[i + 1], nullptr, 10);
    }
    if ((level <= 0) == (guards <= 0)) {
        std::fprintf(stderr, "usage: frame_bench --level N [--seed S] | --guards N\n");
        return 2;
    }
    auto scratch = std::filesystem::temp_directory_path() / ("nb_frame_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch / "data");
    Debug::SetEchoToStderr(false);
    RegisterGame();

    AppOptions opts;
    opts.headless = true;
    opts.seed = seed;
    opts.seedSet = true;
    opts.dataDir = (scratch / "data").string();
    opts.scene = "GameScene";  // straight to the game: the splash is a fixed second of its own
    opts.sceneSet = true;
    std::unique_ptr<AutoplayBot> bot;
    if (level > 0) {
        Application::SetGameSetup([&](const AppOptions&, std::string&) {
            AutoplayBot::Options bo;
            bo.first = bo.last = level;
            bo.maxAttempts = 1;
            AutoplayBot::WriteStartingSave(level);
            bot = std::make_unique<AutoplayBot>(bo);
            bot->out = [](const std::string&) {};
            World::Get().AddSystem(Phase::Input, 0, "frame clock", [] {
                bool p = InPlay();
                gClock.Tick(p, p);
            });
            bot->Install();  // quits the run when the level is done
            return true;
        });
        opts.seconds = 200;
    } else {
        std::filesystem::create_directories(scratch / "content" / "Levels");
        std::ofstream(scratch / "content" / "Levels" / "Level_001.json") << SyntheticLevel(guards).dump();
        Resources::PushSearchPath((scratch / "content").string());
        Application::SetGameSetup([](const AppOptions&, std::string&) {
            SaveData::SetLevelUnlocked(0);
            World::Get().AddSystem(Phase::Input, 0, "frame clock", [] {
                // 0.5 s of home, the spawn, 1 s to settle, then 10 s measured.
                int f = Time::frameCount;
                gClock.Tick(f > 90 && f <= 691, InPlay());
                if (f == 30) GameController::Instance()->SpawnLevel(0);
                if (f > 691) Application::Quit();
            });
            return true;
        });
    }
    int status = Application::Run(opts);
    bot.reset();
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    if (level > 0)
        Report("level", level);
    else
        Report("guards", guards);
    return status;
}
