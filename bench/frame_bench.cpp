// Wall time of the game's own frame (headless, nothing drawn, but the cones' fans built as a
// drawn frame builds them), measured inside the real program loop, one figure per frame:
//
//   frame_bench --level N [--seed S]   the autoplay bot plays level N; frames while the level
//                                      is in play count
//   frame_bench --guards N             a synthetic open level with N patrolling guards and the
//                                      player walled off in a corner; 10 s of play count
//   frame_bench --dense N              the same with a floor that grows with the guards: from 16
//                                      guards on, 28 m² of it per guard (the 16-guard density)
//   ... --dump-state FILE              the game's state dump at the end, to compare builds
//
// Prints one JSON object: frames, median_ms, p99_ms, mean_ms, spawn_ms (the frame that
// spawned the level) and level, guards or dense_guards.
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
#include "game/gameplay/FieldOfView.h"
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

// An open W x H floor (16 x 28 for the fixed sweep) with pillars, N guards on a grid over it,
// the player in a closed pen in one corner (no cone can see it, so nobody fires and the level
// never ends).
Json SyntheticLevel(int guards, int w, int h) {
    const float hw = static_cast<float>(w) * 0.5f, hh = static_cast<float>(h) * 0.5f;
    Json floor = Json::array();
    for (int x = 1 - w / 2; x <= w / 2 - 1; x += 2)
        for (int z = 1 - h / 2; z <= h / 2 - 1; z += 2)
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
    wall(0, hh - 0.5f, static_cast<float>(w), 1);
    wall(0, 0.5f - hh, static_cast<float>(w), 1);
    wall(hw - 0.5f, 0, 1, static_cast<float>(h));
    wall(0.5f - hw, 0, 1, static_cast<float>(h));
    // Pillars in rows 4 apart, 16 apart along a row, every other row shifted by 8.
    for (int r = 0; - hh + 6.0f + 4.0f * static_cast<float>(r) <= hh - 2.0f; ++r)
        for (float x = -hw + 4.0f + 8.0f * static_cast<float>(r % 2); x <= hw - 4.0f; x += 16.0f)
            wall(x, -hh + 6.0f + 4.0f * static_cast<float>(r), 1.5f, 0.5f);
    // The pen: the corner x in [-W/2 + 1, -W/2 + 3.5], z in [-H/2 + 1, -H/2 + 3.5].
    wall(-hw + 2.25f, -hh + 3.75f, 3.5f, 0.5f);
    wall(-hw + 3.75f, -hh + 2.25f, 0.5f, 3.0f);
    Json gs = Json::array();
    int cols = std::max(1, static_cast<int>(std::ceil(std::sqrt(guards * 14.0 / 26.0))));
    int rows = (guards + cols - 1) / cols;
    const float x0 = 2.0f - hw, xs = static_cast<float>(w) - 4.0f, z0 = 5.5f - hh,
                zs = static_cast<float>(h) - 7.5f;
    for (int i = 0; i < guards; ++i) {
        float x = x0 + xs * (static_cast<float>(i % cols) + 0.5f) / static_cast<float>(cols);
        float z = z0 + zs * (static_cast<float>(i / cols) + 0.5f) / static_cast<float>(rows);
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
               {"scale", {w, 1, h}},
               {"components",
                Json::array({{{"type", "BoxCollider"}, {"size", {1, 0.2, 1}}, {"center", {0, -0.1, 0}}}})}},
              {{"name", "Floor"}, {"children", floor}},
              {{"name", "Walls"}, {"children", walls}},
              {{"prefab", "Prefabs/Player"}, {"name", "Player"}, {"position", {2.0f - hw, 0, 2.0f - hh}}},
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
    bool dense = false;
    uint64_t seed = 1;
    std::string dump;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--level")
            level = std::atoi(argv[i + 1]);
        else if (a == "--guards" || a == "--dense") {
            guards = std::atoi(argv[i + 1]);
            dense = a == "--dense";
        } else if (a == "--seed")
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (a == "--dump-state")
            dump = argv[i + 1];
    }
    if ((level <= 0) == (guards <= 0)) {
        std::fprintf(
            stderr,
            "usage: frame_bench (--level N [--seed S] | --guards N | --dense N) [--dump-state FILE]\n");
        return 2;
    }
    auto scratch = std::filesystem::temp_directory_path() / ("nb_frame_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch / "data");
    Debug::SetEchoToStderr(false);
    RegisterGame();
    FieldOfView::BuildFansHeadless(true);  // a drawn frame's own work includes the cones' fans

    AppOptions opts;
    opts.headless = true;
    opts.seed = seed;
    opts.seedSet = true;
    opts.dataDir = (scratch / "data").string();
    opts.scene = "GameScene";  // straight to the game: the splash is a fixed second of its own
    opts.sceneSet = true;
    opts.dumpState = dump;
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
        // Floor sides scaled by sqrt(N / 16) and kept even (the floor tiles are 2 x 2).
        double grow = dense ? std::sqrt(std::max(1.0, guards / 16.0)) : 1.0;
        int w = 2 * static_cast<int>(std::lround(8.0 * grow)),
            h = 2 * static_cast<int>(std::lround(14.0 * grow));
        std::ofstream(scratch / "content" / "Levels" / "Level_001.json")
            << SyntheticLevel(guards, w, h).dump();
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
        Report(dense ? "dense_guards" : "guards", guards);
    return status;
}
