#include "game/bot/AutoplayBot.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/app/Application.h"
#include "engine/assets/Json.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/services/AdScreen.h"
#include "game/bot/RoutePlanner.h"
#include "game/bot/ScreenReader.h"
#include "game/data/SaveData.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/Player.h"
#include "game/screens/PrizeBoxPanel/SlotPrizeBox.h"

namespace {

Vector3 Flat(Vector3 v) {
    return {v.x, 0, v.z};
}
std::string Xz(Vector3 v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "(%.1f,%.1f)", v.x, v.z);
    return buf;
}
float FlatDistance(Vector3 a, Vector3 b) {
    return Flat(a - b).magnitude();
}

// Seconds the bot waits in cover for a cone to move off its way before it goes anyway.
constexpr float kPatience = 10.0f;
// The character's walking speed (world units per second) and the reach of its lunge, as a
// player learns them from the screen.
constexpr float kCharacterSpeed = 7.0f;
constexpr float kLungeReach = 2.5f;
constexpr float kHideAfterKill = 4.0f;  // seconds the guards who heard a kill may take to get there
constexpr float kRunningSpeed = 2.2f;   // world units per second: faster is a guard running

bool IsGuardTag(const std::string& tag) {
    const auto& tags = BotSenses::GuardTags();
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// Words a player looks for to leave a screen the bot has no plan for (gift, prize box,
// rating prompt), in the order they are tried.
const std::vector<std::string>& WayOutWords() {
    static const std::vector<std::string> words{"claim", "collect",  "open", "nothank", "later", "close",
                                                "skip",  "continue", "ok",   "home",    "back"};
    return words;
}

}  // namespace

bool AutoplayBot::ParseLevels(const std::string& text, int& first, int& last, std::string& error) {
    auto number = [](const std::string& s, int& v) {
        if (s.empty() || s.size() > 6) return false;
        v = 0;
        for (char c : s) {
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
        }
        return true;
    };
    size_t dash = text.find('-');
    bool ok = dash == std::string::npos
                  ? number(text, first) && number(text, last)
                  : number(text.substr(0, dash), first) && number(text.substr(dash + 1), last);
    if (!ok || first < 1 || last < first) {
        error = "--levels wants A-B with 1 <= A <= B, got '" + text + "'";
        return false;
    }
    return true;
}

void AutoplayBot::WriteStartingSave(int first) {
    SaveData::SetLevelUnlocked(std::max(0, first - 1));
}

AutoplayBot::AutoplayBot(Options options) : opt_(options) {
    out = [](const std::string& line) {
        std::fputs((line + "\n").c_str(), stdout);
        std::fflush(stdout);
    };
    logListener_ = Debug::AddListener([this](LogType t, const std::string& m, const std::string&) {
        if (t == LogType::Log || t == LogType::Warning) return;
        // Worker threads (ads, analytics) log too.
        std::lock_guard<std::mutex> lock(logMutex_);
        if (IsExpectedError(m)) {
            ++expectedErrors_;
            return;
        }
        // Every error fails the run; an exception escaping game code (or a failed assertion)
        // is also counted as a crash.
        ++errors_;
        if (t == LogType::Exception || t == LogType::Assert) ++crashes_;
        if (errorLines_.size() < 5) errorLines_.push_back(m);
    });
}

AutoplayBot::~AutoplayBot() {
    Debug::RemoveListener(logListener_);
    if (installed_ && systemId_ >= 0) World::Get().RemoveSystem(systemId_);
}

void AutoplayBot::Install() {
    // The bot plays after every engine input system of the frame.
    systemId_ = World::Get().AddSystem(Phase::Input, SystemOrder::kGame, "autoplay", [this] { Frame(); });
    installed_ = true;
    lastProgress_ = Now();
}

float AutoplayBot::Now() const {
    return Time::unscaledTime;
}

void AutoplayBot::Emit(const std::string& line) {
    if (out) out(line);
}

void AutoplayBot::Trace(const std::string& what) {
    if (!opt_.trace || Time::time < nextTrace_) return;
    nextTrace_ = Time::time + 1.0f;
    std::string shown;
    for (auto& s : ScreenReader::ShownScreens()) shown += " " + s;
    char buf[96];
    std::snprintf(buf, sizeof buf, "  [%7.2f] L%d a%d", Time::time, cur_.level, cur_.attempts);
    Emit(buf + std::string(" screens:") + shown + " | " + what);
}

void AutoplayBot::Frame() {
    if (finished_) return;
    try {
        // A full-screen ad holds the game and its clocks: watch it to the end and close it, as
        // a player would, before anything else.
        if (auto ad = AdScreen::Current()) {
            finger_.Release();
            if (ad->remaining() <= 0) AdScreen::Close();
        } else if (Time::time + 1e-4f >= nextDecision_) {
            nextDecision_ = Time::time + opt_.decisionInterval;
            Decide();
        }
        Vector3 anchor{};
        if (Player::instance)
            if (GameObject* body = Player::instance->body()) anchor = body->transform()->position();
        finger_.Frame(anchor);
    } catch (const std::exception& e) {
        Fail(std::string("the bot itself failed: ") + e.what());
    }
}

int AutoplayBot::ReadLevelNumber() const {
    int n = ScreenReader::NumberIn(ScreenReader::Text("IngamePanel", "levelTxt"));
    if (n > 0) return n;
    // The HUD is not up yet (or has no caption): the level the game says it spawned.
    if (GameController::Initialized())
        if (GameController* gc = GameController::Instance()) return gc->CurrentLevel() + 1;
    return -1;
}

void AutoplayBot::Decide() {
    float now = Now();
    if (!finished_ && now - lastProgress_ > opt_.stallTimeout) {
        std::string shown;
        for (auto& s : ScreenReader::ShownScreens()) shown += (shown.empty() ? "" : ", ") + s;
        Fail("nothing happened for " + std::to_string(static_cast<int>(opt_.stallTimeout)) +
             " s (screens shown: " + (shown.empty() ? "none" : shown) + ")");
        return;
    }
    TrackLevel();
    if (finished_) return;
    if (HandleScreens()) return;
    Play();
}

void AutoplayBot::TrackLevel() {
    Player* p = Player::instance.get();
    float now = Now();
    if (p && p != player_.get()) {
        // A new spawn: a first try, or a retry of the same level after a loss or going home.
        player_ = Ref<Behaviour>(p);
        spawnSeen_ = now;
        levelKnown_ = false;
        alive_ = true;
        guardsSeen_.clear();
        stepsDone_.clear();
        waited_ = 0;
        stopped_ = false;
        immortalUntil_ = -1;
        shieldStuckSince_ = -1;
        lastHealth_ = -1;
        commitUntil_ = -1;
        guardsBefore_ = -1;
        hideUntil_ = -1;
        finger_.Release();
    }
    if (player_ && !levelKnown_) {
        int n = ReadLevelNumber();
        if (n > 0 && (ScreenReader::Screen("IngamePanel") || now - spawnSeen_ > 0.5f)) {
            levelKnown_ = true;
            if (n == cur_.level && !resultRecorded_) {
                ++cur_.attempts;
            } else {
                cur_ = LevelResult{};
                cur_.level = n;
                cur_.attempts = 1;
                cur_.bonus = bonusCaption_;
                levelStart_ = spawnSeen_;
                resultRecorded_ = false;
            }
            resultRecorded_ = false;
            attemptStart_ = now;
            lastProgress_ = now;
            if (n < opt_.first || n > opt_.last) {
                Fail("the game started level " + std::to_string(n) + ", outside " +
                     std::to_string(opt_.first) + "-" + std::to_string(opt_.last));
                return;
            }
            if (cur_.attempts > opt_.maxAttempts) {
                FinishLevel(false);
                return;
            }
        }
    }
    if (player_ && levelKnown_) {
        Player* pl = static_cast<Player*>(player_.get());
        GameObject* body = pl->body();
        bool aliveNow = body && body->activeInHierarchy();
        if (alive_ && !aliveNow) {
            waited_ = 0;  // a death: the next attempt starts fresh
            ++cur_.deaths;
        }
        alive_ = aliveNow;
        // Health lost since the last look (a revive or a new spawn starts the count afresh).
        if (aliveNow && lastHealth_ >= 0 && pl->health < lastHealth_) cur_.damage += lastHealth_ - pl->health;
        if (!aliveNow && lastHealth_ > 0) cur_.damage += lastHealth_;  // the last hits of a death
        lastHealth_ = aliveNow ? pl->health : -1;
        for (const std::string& tag : BotSenses::GuardTags())
            for (GameObject* g : GameObject::FindGameObjectsWithTag(tag)) {
                Ref<GameObject> r(g);
                if (std::find(guardsSeen_.begin(), guardsSeen_.end(), r) == guardsSeen_.end())
                    guardsSeen_.push_back(r);
            }
    }
}

bool AutoplayBot::HandleScreens() {
    float now = Now();
    // The reward screens sit over (gift box) or after (prize box) the result screen.
    if (ScreenReader::Screen("GifBoxPanel")) {
        finger_.Release();
        ScreenReader::Press("GifBoxPanel", "buttonOpen");  // gone once the box is opening
        return true;
    }
    if (ScreenReader::Screen("PrizeBoxPanel")) {
        finger_.Release();
        if (SaveData::Key() > 0) {
            for (int i = 0; i < 16; ++i) {
                GameObject* slot = ScreenReader::Element("PrizeBoxPanel", "slot" + std::to_string(i));
                auto* chest = slot ? slot->GetComponent<SlotPrizeBox>() : nullptr;
                if (chest && chest->btn && chest->btn->interactable) {
                    ScreenReader::Press("PrizeBoxPanel", slot->name);
                    break;
                }
            }
        } else if (ScreenReader::Element("PrizeBoxPanel", "noThanks")) {
            ScreenReader::Press("PrizeBoxPanel", "noThanks");
        }
        return true;
    }
    if (ScreenReader::Screen("ResultPanel")) {
        finger_.Release();
        if (resultSeen_ < 0) resultSeen_ = now;
        if (ScreenReader::Element("ResultPanel", "winContent")) {
            // Let the gem counter run up (0.5 s) before reading it.
            if (!resultRecorded_ && levelKnown_ && now - resultSeen_ >= 0.7f) {
                cur_.gems = std::max(0, ScreenReader::NumberIn(ScreenReader::Text("ResultPanel", "gemTxt")));
                int keys = 0;
                for (int i = 0; i < 8; ++i)
                    if (ScreenReader::Element("ResultPanel", "key" + std::to_string(i))) ++keys;
                cur_.keys = keys;
                FinishLevel(true);
                if (finished_) return true;
            }
            if (resultRecorded_ && ScreenReader::Element("ResultPanel", "buttonCollect"))
                ScreenReader::Press("ResultPanel", "buttonCollect");
            return true;
        }
        if (ScreenReader::Element("ResultPanel", "loseContent")) {
            if (ScreenReader::Element("ResultPanel", "buttonRetry") && now - resultSeen_ >= 0.3f) {
                if (cur_.attempts >= opt_.maxAttempts) {
                    FinishLevel(false);
                    return true;
                }
                if (ScreenReader::Press("ResultPanel", "buttonRetry")) {
                    ++cur_.attempts;
                    attemptStart_ = now;
                    lastProgress_ = now;
                    // The continue comes with a short invulnerability: use it to close in.
                    immortalUntil_ = now + 2.8f;
                    waited_ = 0;
                    resultSeen_ = -1;
                }
            }
            return true;
        }
        return true;
    }
    resultSeen_ = -1;

    for (const std::string& name : ScreenReader::ShownScreens()) {
        if (name == "HomePanel" || name == "IngamePanel") continue;
        // A screen the bot has no plan for sits over the game: find the way out.
        finger_.Release();
        std::string pressed;
        ScreenReader::PressAny(name, WayOutWords(), &pressed);
        return true;
    }

    if (ScreenReader::Screen("HomePanel") && !ScreenReader::Screen("IngamePanel")) {
        finger_.Release();
        bonusCaption_ = ScreenReader::Text("HomePanel", "levelTxt").find("Bonus") != std::string::npos;
        if (homeSeen_ < 0) homeSeen_ = now;
        if (now - homeSeen_ >= 0.3f) {
            if (ScreenReader::Press("HomePanel", "buttonPlay")) homeSeen_ = -1;
        }
        return true;
    }
    homeSeen_ = -1;

    if (ScreenReader::Element("IngamePanel", "fixLightButton")) {
        finger_.Release();
        ScreenReader::Press("IngamePanel", "fixLightButton");
        return true;
    }
    if (levelKnown_ && alive_ && now - attemptStart_ > opt_.attemptTimeout) {
        // Stuck in this attempt: abandon it the way a player would and start it again.
        finger_.Release();
        if (ScreenReader::Press("IngamePanel", "homeButton")) attemptStart_ = now;
        return true;
    }
    return false;
}

Vector3 AutoplayBot::FloorAim(const BotSenses& s, Vector3 aim) const {
    // A press on a wall or a gem only turns the character: slide the finger back along the
    // way until the floor (or a guard) is under it.
    Vector3 p = aim;
    for (int i = 0; i < 6; ++i) {
        RaycastHit hit;
        if (Physics::RaycastDown({p.x, p.z}, hit) && hit.collider) {
            const std::string& tag = hit.collider->gameObject()->tag;
            if (tag == "Ground" || tag == "StepTut" || IsGuardTag(tag)) return p;
        }
        p = Vector3::Lerp(s.player, p, 0.75f);
    }
    return aim;
}

void AutoplayBot::StopHere(const BotSenses& s) {
    if (stopped_ && FlatDistance(stoppedAt_, s.player) < 0.3f) {
        finger_.Release();
        return;
    }
    finger_.Tap(FloorAim(s, s.player));
    stopped_ = true;
    stoppedAt_ = s.player;
}

void AutoplayBot::Go(const BotSenses& s, const std::vector<Vector3>& route, const SeenGuard* target) {
    stopped_ = false;
    if (target && FlatDistance(s.player, target->position) < 4.5f && route.size() <= 2 &&
        RoutePlanner(s).LungeClear(*target)) {
        // Close and in the open: the finger on the guard makes the character chase it.
        finger_.Hold(target->position);
        return;
    }
    Vector3 aim = route.size() >= 2 ? route[1] : (target ? target->position : s.player);
    if (route.size() >= 3 && FlatDistance(s.player, aim) < 0.4f) aim = route[2];
    finger_.Hold(FloorAim(s, aim));
}

void AutoplayBot::Play() {
    if (!levelKnown_ || !alive_) {
        Trace(std::string("not playing: ") + (levelKnown_ ? "dead" : "level unknown"));
        finger_.Release();
        return;
    }
    BotSenses s = BotSenses::Look();
    if (!s.playerAlive) {
        finger_.Release();
        return;
    }
    Measure(s);
    float now = Now();
    if (guardsBefore_ >= 0 && static_cast<int>(s.guards.size()) < guardsBefore_) {
        killSpot_ = s.player;
        hideUntil_ = now + kHideAfterKill;
    }
    guardsBefore_ = static_cast<int>(s.guards.size());
    RoutePlanner planner(s);
    if (s.fogShown) {
        // In the dark the bot does not hunt; it stays put until the lights are fixed, out of
        // the cones it saw last (a guard that walks up keeps shooting otherwise).
        Vector3 cover;
        if (planner.Exposed(s.player) && planner.FindCover(s.player, cover))
            finger_.Hold(FloorAim(s, cover));
        else
            StopHere(s);
        return;
    }
    // A shielded guard is only reached by the lunge through its zone; once the lunge at it is
    // spent without a kill, standing in the zone protects it for good and its bullets fly past.
    // Nothing more can happen in this spawn: give it up and start the level again.
    bool inShield = false;
    for (const SeenGuard& g : s.guards)
        if (g.tag == "EnemyShield" && FlatDistance(g.position, s.player) < 1.2f) inShield = true;
    if (!inShield) {
        shieldStuckSince_ = -1;
    } else if (shieldStuckSince_ < 0) {
        shieldStuckSince_ = now;
    } else if (now - shieldStuckSince_ > 2.0f) {
        Trace("stuck in a shield zone: starting the level again");
        shieldStuckSince_ = -1;
        finger_.Release();
        ScreenReader::Press("IngamePanel", "homeButton");
        return;
    }

    if (now < commitUntil_) {
        // A strike or an escape under way runs its course.
        if (commitGuard_ && commitGuard_->activeInHierarchy()) {
            finger_.Hold(commitGuard_->transform()->position());
            return;
        }
        if (!commitGuard_ && FlatDistance(s.player, commitPoint_) > 0.3f) {
            finger_.Hold(FloorAim(s, commitPoint_));
            return;
        }
        commitUntil_ = -1;
    }

    // The tutorial asks for a walk into each of its step zones first.
    const Vector3* step = nullptr;
    for (size_t i = 0; i < s.steps.size(); ++i) {
        const Ref<GameObject>& zone = s.stepZones[i];
        if (std::find(stepsDone_.begin(), stepsDone_.end(), zone) != stepsDone_.end()) continue;
        if (FlatDistance(s.steps[i], s.player) < 0.6f) {
            stepsDone_.push_back(zone);
            continue;
        }
        if (!step || FlatDistance(s.steps[i], s.player) < FlatDistance(*step, s.player)) step = &s.steps[i];
    }
    if (step) {
        Trace("tutorial step, me " + Xz(s.player));
        Vector3 goal = *step;
        PlannedRoute r = planner.RouteToPoint(goal);
        if (r.found)
            Go(s, r.points, nullptr);
        else
            finger_.Hold(FloorAim(s, goal));
        return;
    }

    // Nearest first; a clear route ends the search once no guard left could be nearer, and
    // only the nearest few get the costlier way round their cones.
    std::vector<const SeenGuard*> order;
    for (const SeenGuard& g : s.guards)
        if (!planner.Protected(g)) order.push_back(&g);
    std::sort(order.begin(), order.end(), [&](const SeenGuard* a, const SeenGuard* b) {
        return FlatDistance(a->position, s.player) < FlatDistance(b->position, s.player);
    });
    const SeenGuard* best = nullptr;
    PlannedRoute bestRoute;
    float bestRank = 1e9f;
    for (size_t i = 0; i < order.size(); ++i) {
        const SeenGuard* g = order[i];
        if (bestRoute.found && bestRoute.exposedAt < 0 &&
            bestRoute.length <= FlatDistance(g->position, s.player))
            break;
        PlannedRoute r = planner.RouteTo(*g, i < 3);
        float rank = RoutePlanner::Rank(r);
        if (r.found && rank < bestRank) {
            bestRank = rank;
            best = g;
            bestRoute = r;
        }
    }
    if (!best) {
        Trace("no target among " + std::to_string(s.guards.size()) + " guards, me " + Xz(s.player));
        // Nothing to reach right now (a shielded guard at home, the level ending): wait out of sight.
        lastAction_ = "no target";
        waited_ += opt_.decisionInterval;
        Vector3 cover;
        const SeenGuard* near = nullptr;
        for (const SeenGuard& g : s.guards)
            if (!near || FlatDistance(g.position, s.player) < FlatDistance(near->position, s.player))
                near = &g;
        // Long without a way in: move to cover nearer the guard left, for another angle on it.
        Vector3 towards = near && waited_ > kPatience * 0.6f ? near->position : s.player;
        if ((planner.Exposed(s.player) || towards != s.player) && planner.FindCover(towards, cover)) {
            finger_.Hold(FloorAim(s, cover));
            if (towards != s.player && FlatDistance(cover, s.player) < 0.5f) waited_ = 0;
        } else {
            StopHere(s);
        }
        return;
    }

    bool aggressive = now < immortalUntil_ || now < aggressiveUntil_;
    if (!aggressive && now < hideUntil_ && planner.Watchers(s.player).empty()) {
        // A kill is heard: guards near it run to the spot and look round there. While one is
        // still on its way, wait where neither their eyes nor the spot can see the character.
        bool coming = false;
        for (const SeenGuard& g : s.guards) {
            float speed = g.velocity.magnitude();
            Vector3 to = Flat(killSpot_ - g.position);
            if (speed > kRunningSpeed && to.magnitude() < 14.0f &&
                Vector3::Dot(g.velocity, to) > 0.5f * speed * to.magnitude())
                coming = true;
        }
        float reach = 0;
        for (const SeenGuard& g : s.guards) reach = std::max(reach, g.cone.radius);
        Vector3 hideout;
        if (coming && planner.FindHideout(killSpot_, reach + RoutePlanner::kRadiusMargin, hideout)) {
            lastAction_ = "hide after the kill";
            Trace("hide after the kill, me " + Xz(s.player) + " to " + Xz(hideout));
            if (FlatDistance(hideout, s.player) > 0.3f) {
                finger_.Hold(FloorAim(s, hideout));
                stopped_ = false;
            } else {
                StopHere(s);
            }
            return;
        }
    }
    float dist = FlatDistance(s.player, best->position);
    Trace("me " + Xz(s.player) + " guards " + std::to_string(s.guards.size()) + " target " + best->tag + " " +
          Xz(best->position) + " d " + std::to_string(dist).substr(0, 4) + " exposedAt " +
          std::to_string(bestRoute.exposedAt).substr(0, 4) + (bestRoute.fromBehind ? " behind" : "") +
          (aggressive ? " aggressive" : "") + " waited " + std::to_string(waited_).substr(0, 3));
    auto watchers = planner.Watchers(s.player);
    if (!aggressive && !watchers.empty()) {
        // Seen: every moment in sight brings more bullets. End the watcher if that is quicker
        // than getting out of its sight, else break the line of sight.
        const SeenGuard* nearest = nullptr;
        for (const SeenGuard* w : watchers)
            if (!planner.Protected(*w) && planner.LungeClear(*w) &&
                (!nearest || FlatDistance(s.player, w->position) < FlatDistance(s.player, nearest->position)))
                nearest = w;
        float killTime = nearest ? std::max(0.0f, FlatDistance(s.player, nearest->position) - kLungeReach) /
                                           kCharacterSpeed +
                                       0.25f
                                 : 1e9f;
        Vector3 escape;
        float escapeLength = 0;
        bool canEscape = planner.FindEscape(watchers, 5.0f, escape, escapeLength);
        float escapeTime = canEscape ? escapeLength / kCharacterSpeed : 1e9f;
        waited_ = 0;
        if (nearest && (killTime <= std::max(escapeTime, 0.6f))) {
            lastAction_ = "strike the watcher";
            std::vector<Vector3> way;
            RoutePlanner::MeshPath(s.player, nearest->position, way);
            Go(s, way, nearest);
            // Stick to it: turning back half way is the worst of both.
            commitUntil_ = now + killTime + 0.2f;
            commitGuard_ = nearest->body;
            return;
        }
        if (canEscape) {
            lastAction_ = "seen: break the line of sight";
            finger_.Hold(FloorAim(s, escape));
            stopped_ = false;
            commitUntil_ = now + escapeTime + 0.1f;
            commitGuard_ = {};
            commitPoint_ = escape;
            return;
        }
    }
    if (aggressive || bestRoute.exposedAt < 0) {
        waited_ = 0;
        lastAction_ = aggressive ? "charge" : "clear route";
        Go(s, bestRoute.points, best);
        return;
    }
    if (dist < 3.2f && planner.LungeClear(*best) && !planner.OthersSee(bestRoute.points, *best)) {
        // A step or two from the lunge and only the target could notice: go in now rather
        // than wait for it to turn round.
        waited_ = 0;
        lastAction_ = "close in";
        Go(s, bestRoute.points, best);
        return;
    }
    if (bestRoute.exposedAt > 1.5f) {
        // Walk up to just short of where a cone would see the route, then look again.
        lastAction_ = "walk up to the exposure";
        std::vector<Vector3> part{s.player,
                                  RoutePlanner::PointAlong(bestRoute.points, bestRoute.exposedAt - 1.0f)};
        Go(s, part, nullptr);
        return;
    }
    if (!watchers.empty()) {
        // Seen where we stand: a watcher within reach is best ended, else get out of sight.
        for (const SeenGuard* w : watchers)
            if (!planner.Protected(*w) && planner.LungeClear(*w) &&
                FlatDistance(s.player, w->position) < 4.0f) {
                lastAction_ = "strike the watcher";
                std::vector<Vector3> way;
                RoutePlanner::MeshPath(s.player, w->position, way);
                Go(s, way, w);
                return;
            }
        Vector3 cover;
        lastAction_ = "seen: to cover";
        if (planner.FindCover(best->position, cover)) {
            finger_.Hold(FloorAim(s, cover));
            stopped_ = false;
            return;
        }
        lastAction_ = "seen: no cover, charge";
        Go(s, bestRoute.points, best);
        return;
    }
    // A guard walking up will see us before it passes: meet it first if it is near.
    for (const SeenGuard& g : s.guards) {
        if (!g.hasCone || planner.Protected(g) || !planner.LungeClear(g) ||
            FlatDistance(g.position, s.player) > 3.6f)
            continue;
        if (g.velocity.magnitude() < 0.5f || Vector3::Dot(g.velocity, s.player - g.position) <= 0) continue;
        lastAction_ = "meet the guard walking up";
        std::vector<Vector3> way;
        RoutePlanner::MeshPath(s.player, g.position, way);
        Go(s, way, &g);
        return;
    }
    // A cone lies across the way: wait for it to sweep off, in cover, but not for ever.
    waited_ += opt_.decisionInterval;
    lastAction_ = "wait";
    if (!planner.Hidden(s.player, 0.5f) || planner.Exposed(s.player, nullptr, 0.6f, 10.0f)) {
        Vector3 cover;
        if (planner.FindCover(best->position, cover)) {
            finger_.Hold(FloorAim(s, cover));
            stopped_ = false;
            return;
        }
    }
    if (waited_ > kPatience) {
        // Nothing gave way for a long time: go for it while the lunge can still end it.
        aggressiveUntil_ = now + 1.5f;
        waited_ = 0;
    }
    StopHere(s);
}

void AutoplayBot::Measure(const BotSenses& s) {
    if (s.fogShown) cur_.fog = true;
    if (opt_.trace && cur_.damage > tracedDamage_) {
        // Who had the character in sight when it was hit, and how far away.
        std::string who;
        for (const SeenGuard& g : s.guards)
            if (g.hasCone && g.cone.Sees(s.player, 0.5f, 5))
                who += " " + g.tag + "@" + std::to_string(FlatDistance(g.position, s.player)).substr(0, 4);
        char buf[96];
        std::snprintf(buf, sizeof buf, "  [%7.2f] L%d hit (damage %d) at %s by", Time::time, cur_.level,
                      cur_.damage, Xz(s.player).c_str());
        std::string move;
        if (Player::instance && Player::instance->agent) {
            NavMeshAgent* a = Player::instance->agent.get();
            move = " speed " + std::to_string(a->velocity().magnitude()).substr(0, 4) + "/" +
                   std::to_string(a->speed).substr(0, 4) + (a->isStopped() ? " stopped" : "") +
                   (a->hasPath() ? "" : " no path");
        }
        Emit(buf + (who.empty() ? std::string(" nobody in sight now") : who) + move + " | " + lastAction_);
    }
    tracedDamage_ = cur_.damage;
    bool seen = false;
    for (const SeenGuard& g : s.guards) {
        if (!g.hasCone) continue;
        if (g.cone.Sees(s.player, 0, 0)) {
            seen = true;
            continue;
        }
        // A cone whose eye has no line to the character (a wall between) is no near miss.
        Vector3 d = Flat(s.player - g.cone.eye);
        float dist = d.magnitude();
        if (dist > 1e-4f && Physics::Raycast(g.cone.eye, d / dist, dist, g.cone.obstacleMask)) continue;
        float gap = g.cone.DistanceOutside(s.player);
        if (cur_.closestCall < 0 || gap < cur_.closestCall) cur_.closestCall = gap;
    }
    if (seen) cur_.secondsSeen += opt_.decisionInterval;
    if (opt_.trace && seen && !wasSeen_) {
        std::string who;
        for (const SeenGuard& g : s.guards)
            if (g.hasCone && g.cone.Sees(s.player, 0, 0)) {
                Vector3 to = Flat(s.player - g.position).normalized();
                who += " " + g.tag + "@" + std::to_string(FlatDistance(g.position, s.player)).substr(0, 4) +
                       " facing-dot " + std::to_string(Vector3::Dot(g.cone.forward, to)).substr(0, 5);
            }
        char buf[96];
        std::snprintf(buf, sizeof buf, "  [%7.2f] L%d seen at %s by", Time::time, cur_.level,
                      Xz(s.player).c_str());
        Emit(buf + who + " | " + lastAction_);
    }
    wasSeen_ = seen;
    if (opt_.trace && static_cast<int>(s.guards.size()) < guardsLeft_) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "  [%7.2f] L%d kill at %s, %d left", Time::time, cur_.level,
                      Xz(s.player).c_str(), static_cast<int>(s.guards.size()));
        Emit(buf + std::string(" | ") + lastAction_);
    }
    guardsLeft_ = static_cast<int>(s.guards.size());
}

std::string AutoplayBot::ReportJson() const {
    Json levels = Json::array();
    auto round2 = [](float v) { return static_cast<double>(std::lround(v * 100.0f)) / 100.0; };
    for (const LevelResult& r : results_) {
        levels.push_back({{"level", r.level},
                          {"won", r.won},
                          {"attempts", r.attempts},
                          {"deaths", r.deaths},
                          {"damage", r.damage},
                          {"seconds", round2(r.seconds)},
                          {"closestCall", r.closestCall < 0 ? Json(nullptr) : Json(round2(r.closestCall))},
                          {"secondsSeen", round2(r.secondsSeen)},
                          {"kills", r.kills},
                          {"gems", r.gems},
                          {"keys", r.keys},
                          {"fog", r.fog},
                          {"bonus", r.bonus}});
    }
    Json doc = {{"first", opt_.first}, {"last", opt_.last}, {"levels", levels}};
    return doc.dump(2) + "\n";
}

void AutoplayBot::WriteReport() const {
    if (opt_.report.empty()) return;
    // Written beside and renamed over, so a reader never sees half a report.
    std::string tmp = opt_.report + ".tmp";
    {
        std::ofstream f(tmp, std::ios::trunc);
        f << ReportJson();
        if (!f.good()) {
            Debug::LogError("autoplay: cannot write the report " + opt_.report);
            return;
        }
    }
    if (std::rename(tmp.c_str(), opt_.report.c_str()) != 0)
        Debug::LogError("autoplay: cannot write the report " + opt_.report);
}

void AutoplayBot::FinishLevel(bool won) {
    cur_.won = won;
    cur_.seconds = Now() - levelStart_;
    cur_.attempts = std::min(cur_.attempts, opt_.maxAttempts);
    if (won) {
        int kills = 0;
        for (const Ref<GameObject>& g : guardsSeen_)
            if (!g || !g->activeInHierarchy()) ++kills;
        cur_.kills = kills;
    }
    resultRecorded_ = true;
    results_.push_back(cur_);
    lastProgress_ = Now();
    Emit(Line(cur_));
    WriteReport();
    if (!won) {
        Fail("level " + std::to_string(cur_.level) + " not won in " + std::to_string(opt_.maxAttempts) +
             " attempts");
        return;
    }
    if (cur_.level >= opt_.last) {
        finished_ = true;
        finger_.Release();
        Emit(Summary());
        Application::Quit(status());
    }
}

void AutoplayBot::Fail(const std::string& why) {
    if (finished_) return;
    failed_ = true;
    failure_ = why;
    finished_ = true;
    finger_.Release();
    Emit("autoplay: FAILED: " + why);
    Emit(Summary());
    WriteReport();
    Application::Quit(status());
}

bool AutoplayBot::IsExpectedError(const std::string& line) {
    // Error lines the game logs on purpose in a normal run, as substrings. Keep this short:
    // each entry hides a class of faults from the bot.
    static const std::vector<std::string> kExpected = {
        // The ad network's answer to a video asked for before it has one loaded: the player
        // simply gets no video (a run over levels 1-50 logs no other error).
        "Rewarded ad is not ready yet.",
    };
    for (const std::string& e : kExpected)
        if (line.find(e) != std::string::npos) return true;
    return false;
}

int AutoplayBot::errorCount() const {
    std::lock_guard<std::mutex> lock(logMutex_);
    return errors_;
}

int AutoplayBot::status() const {
    if (failed_) return 1;
    if (errorCount() > 0) return 1;
    int won = 0;
    for (const auto& r : results_) won += r.won ? 1 : 0;
    return won == opt_.last - opt_.first + 1 ? 0 : 1;
}

std::string AutoplayBot::Line(const LevelResult& r) {
    char buf[200];
    std::snprintf(
        buf, sizeof buf,
        "level %2d  %-4s  kills %2d  gems %3d  keys %d  time %6.1f s  attempts %d  deaths %d  damage %2d",
        r.level, r.won ? "won" : "lost", r.kills, r.gems, r.keys, r.seconds, r.attempts, r.deaths, r.damage);
    return buf;
}

std::string AutoplayBot::Summary() const {
    int won = 0, attempts = 0;
    float seconds = 0;
    for (const auto& r : results_) {
        won += r.won ? 1 : 0;
        attempts += r.attempts;
        seconds += r.seconds;
    }
    std::lock_guard<std::mutex> lock(logMutex_);
    std::ostringstream s;
    s << "autoplay: levels " << opt_.first << "-" << opt_.last << ": " << won << "/"
      << (opt_.last - opt_.first + 1) << " won, " << attempts << " attempts, "
      << static_cast<int>(seconds * 10) / 10.0f << " s of play, " << errors_ << " errors, " << crashes_
      << " crashes";
    if (expectedErrors_ > 0) s << ", " << expectedErrors_ << " expected errors";
    if (failed_) s << ", failed: " << failure_;
    if (errors_ > 0) s << ", failed: " << errors_ << (errors_ == 1 ? " error" : " errors") << " logged";
    for (const auto& e : errorLines_) s << "\n  error: " << e;
    return s.str();
}
