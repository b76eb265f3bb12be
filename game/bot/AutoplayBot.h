// The autoplay bot: plays levels as a player would, through the pointer on the floor and
// presses on screen elements only. It reads the scene as a player's eyes read the screen
// (the character, the guards and their cones, the walls, which screen is up and what its
// labels say) and writes nothing into game state during play.
//
// How it plays: it goes for the guard with the best unseen route (round the cone to its
// back when the straight way is watched), walks up to where a cone would first see it and
// waits there in cover for the sweep to pass, closes in when only the target could notice,
// and leaves shielded guards alone while their zone lies on the lunge's way. Once seen it
// either ends the watcher, when the lunge is nearer than a wall to hide behind, or breaks
// the line of sight, and follows that choice through. After a continue it uses the short
// invulnerability to strike.
//
// Each level gets one line (level, result, kills, gems, keys, seconds in the level,
// attempts, deaths, damage taken); a summary follows the last one. With a report file the
// same figures, and each level's closest call (the nearest the character came to a cone's
// edge without being seen), are written as JSON after every level, so that an interrupted
// run still leaves what it measured. The run fails (non-zero status) when a level is
// not won within `maxAttempts` attempts, when nothing happens for too long, or when errors
// were logged during the run.
//
// Starting save: to begin at level A > 1 without playing through 1..A-1, the bot writes the
// level a saved game would have reached (LevelUnlocked = A - 1) before the first frame.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "game/Engine.h"
#include "game/bot/BotSenses.h"
#include "game/bot/PointerDriver.h"

class AutoplayBot {
public:
    struct Options {
        int first = 1;  // on-screen level numbers, inclusive
        int last = 50;
        int maxAttempts = 8;             // per level: spawns plus continues
        float decisionInterval = 0.12f;  // seconds of game time between two decisions
        float attemptTimeout = 90.0f;    // seconds in one attempt before going home and retrying
        float stallTimeout = 240.0f;     // seconds without a finished level before giving up
        bool trace = false;              // a line per second on what the bot sees and does
        std::string report;              // JSON telemetry file; empty: none
    };

    struct LevelResult {
        int level = 0;
        bool won = false;
        int kills = 0;
        int gems = 0;
        int keys = 0;
        float seconds = 0;  // unscaled seconds from the first spawn to the result
        int attempts = 0;
        int deaths = 0;
        int damage = 0;          // health points lost to bullets, over all attempts
        float closestCall = -1;  // world units from a cone's edge while unseen; -1: no cone met
        float secondsSeen = 0;   // game seconds inside a cone that could see the character
        bool fog = false;        // played with the lights out
        bool bonus = false;      // the home screen called it a bonus level
    };

    // "A-B" or "A"; false with a message for anything else (levels count from 1).
    static bool ParseLevels(const std::string& text, int& first, int& last, std::string& error);
    // The save a player who reached level `first` would have.
    static void WriteStartingSave(int first);

    explicit AutoplayBot(Options options);
    ~AutoplayBot();
    AutoplayBot(const AutoplayBot&) = delete;
    AutoplayBot& operator=(const AutoplayBot&) = delete;

    // Adds the bot's per-frame system to the world (Phase::Input) and a reset hook.
    void Install();
    // One frame: decides every decisionInterval and keeps the finger where it was put.
    void Frame();

    bool finished() const { return finished_; }
    // 0 when every level in the range was won and nothing logged an error (the expected
    // errors aside).
    int status() const;
    // Errors logged since the bot started that fail the run (the expected ones are not counted).
    int errorCount() const;
    // Whether a logged error line is one the game writes on purpose in a normal run.
    static bool IsExpectedError(const std::string& line);
    const std::vector<LevelResult>& results() const { return results_; }
    std::string Summary() const;
    static std::string Line(const LevelResult& r);
    // The report document: {"levels": [{"level", "won", "attempts", "deaths", "damage",
    // "seconds", "closestCall", "secondsSeen", "kills", "gems", "keys", "fog", "bonus"}, ...]}.
    std::string ReportJson() const;

    // Where the lines go; stdout by default.
    std::function<void(const std::string&)> out;

private:
    void Decide();
    void TrackLevel();
    bool HandleScreens();
    void Play();
    void Go(const BotSenses& s, const std::vector<Vector3>& route, const SeenGuard* target);
    void StopHere(const BotSenses& s);
    Vector3 FloorAim(const BotSenses& s, Vector3 aim) const;
    int ReadLevelNumber() const;
    void Measure(const BotSenses& s);
    void WriteReport() const;
    void FinishLevel(bool won);
    void Fail(const std::string& why);
    void Emit(const std::string& line);
    void Trace(const std::string& what);
    float Now() const;

    Options opt_;
    PointerDriver finger_;
    bool installed_ = false;
    int systemId_ = -1;
    bool finished_ = false;
    bool failed_ = false;
    std::string failure_;
    // Guarded by logMutex_: errors, assertions and exceptions logged since the bot started
    // (crashes: the last two), the first lines of them, and those on the expected list.
    mutable std::mutex logMutex_;
    int errors_ = 0;
    int crashes_ = 0;
    int expectedErrors_ = 0;
    int logListener_ = -1;
    std::vector<std::string> errorLines_;

    std::vector<LevelResult> results_;
    float nextDecision_ = 0;
    float nextTrace_ = 0;
    float lastProgress_ = 0;

    // The level being played.
    Ref<Behaviour> player_;  // the Player of the current spawn
    bool levelKnown_ = false;
    LevelResult cur_;
    float levelStart_ = 0;
    float attemptStart_ = 0;
    float spawnSeen_ = 0;
    bool alive_ = false;
    bool resultRecorded_ = false;
    float resultSeen_ = -1;
    float homeSeen_ = -1;
    float immortalUntil_ = -1;
    float waited_ = 0;
    float aggressiveUntil_ = -1;
    float shieldStuckSince_ = -1;  // since when the character stands on a shielded guard
    int lastHealth_ = -1;          // the character's health at the last look, for the damage count
    bool bonusCaption_ = false;    // the home screen's caption before this level
    int tracedDamage_ = 0;         // damage already traced
    bool wasSeen_ = false;         // a cone saw the character at the last look
    int guardsLeft_ = 0;           // guards in sight at the last look, for the trace
    int guardsBefore_ = -1;        // guards at the last decision of this spawn; -1: none yet
    float hideUntil_ = -1;         // after a kill: out of sight of the kill spot until then
    Vector3 killSpot_{};           // where the last guard fell (the others run there)
    float commitUntil_ = -1;       // a strike or an escape is followed through until then
    Ref<GameObject> commitGuard_;  // the guard struck at; null for an escape
    Vector3 commitPoint_{};        // where the escape goes
    std::string lastAction_;       // what the last decision did, for the trace
    Vector3 stoppedAt_{};
    bool stopped_ = false;
    std::vector<Ref<GameObject>> guardsSeen_;
    std::vector<Ref<GameObject>> stepsDone_;  // tutorial zones already walked into
};
