// The debug console drawn over the game: it records the lines the engine logs, from any thread
// (the newest kMaxLines of them, with counts of every line by kind), and after five quick taps
// shows them in a small button-sized window that opens to a full-screen list with filters by
// kind. Developer builds add a row of commands (jump to a level, add gems, dump the game state
// into the log); release builds leave it out, so no player reaches them.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "game/Engine.h"
#include "game/core/SingletonFreeAlive.h"

class IngameConsole : public SingletonFreeAlive<IngameConsole> {
    NB_COMPONENT(IngameConsole)
public:
    struct Log {
        std::string time;  // local wall-clock time when recorded, "HH:MM:SS"
        std::string message;
        std::string stackTrace;
        LogType type = LogType::Log;
    };

    static constexpr int Margin = 20;  // pixels
    static constexpr int kTapsToOpen = 5;
    static constexpr float kTapWindow = 0.2f;     // seconds from one tap to the next
    static constexpr float kScrollPerLine = 100;  // pixels; "scroll to the newest" overshoots on purpose
    // Lines kept for the list. A session of hundreds of levels logs tens of thousands; the
    // newest 500 cover the last few dozen levels, and even with a stack trace on each (a few
    // KiB) they stay within a couple of MiB. The per-kind counts go on counting every line.
    static constexpr size_t kMaxLines = 500;
#ifdef NDEBUG
    static constexpr bool kCommands = false;
#else
    static constexpr bool kCommands = true;
#endif

    bool show = false;
    bool collapse = false;
    bool screenFulling = false;
    bool showNormal = true;
    bool showError = true;
    bool showWarning = false;
    std::atomic<int> normalLogCount = 0, errorLogCount = 0, warningLogCount = 0;
    Vector2 scrollPosition{0, 0};
    Rect windowRect;
    int guiFontSize = 20;
    int clickCount = 0;
    float finishTime = 3.4e38f;

    static Color LogTypeColor(LogType type);

    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    void Show();
    void Hide();
    void ClearLog();
    void ShowFullScreen();
    void ShowMinimize();

    // The recorded lines, oldest first (a copy: other threads may be adding).
    std::vector<Log> Lines() const;
    // Indices of the lines the list shows under the current filters and collapse.
    std::vector<size_t> ListedLines() const;
    // One frame of the tap series (also run by Update while the console is hidden).
    void CountTap(float now);
    // Takes in the lines other threads logged since the last frame (Update runs it).
    void TakePending();

private:
    // What the log listener holds: it may run on any thread and outlive the component, so it
    // never touches the component from another thread. Lines logged on the main thread are
    // recorded at once; others wait here for the next frame.
    struct Inbox {
        std::thread::id mainThread;
        std::mutex mutex;
        std::vector<Log> pending;
        Ref<IngameConsole> owner;  // read on the main thread only
    };
    void Record(LogType type, const std::string& message, const std::string& stackTrace);
    void Append(Log line);
    void Draw();
    void DrawList();
    void DrawCommands();
    mutable std::mutex mutex_;
    std::deque<Log> logs_;      // at most kMaxLines
    bool scrollToEnd_ = false;  // a line came in: scroll to the newest at the next draw
    bool placeWindow_ = true;
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    int listenerId_ = 0;
    int passId_ = 0;
    int jumpLevel_ = 1;
};
