/*
 * Collects the engine's log lines and draws them in a debug window. Lines logged on the main
 * thread go straight through Record to Append, while those from other threads wait in the shared
 * inbox until Update moves them over. Drawing runs from a DebugUI pass that OnAwake adds and
 * OnDestroy removes; the log listener lives only from OnEnable to OnDisable. One mutex guards the
 * inbox and another the kept lines, and neither is taken while the other is held.
 */
#include "game/core/IngameConsole.h"

#include <ctime>

#include "engine/core/StateDump.h"
#include "engine/ui/DebugGui.h"
#include "engine/ui/DebugUI.h"
#include "game/data/SaveData.h"
#include "game/gameplay/GameController.h"

namespace {
constexpr float kToggleHeight = 30;
constexpr float kToggleGap = 10;
constexpr float kButtonHeight = 50;
constexpr float kBarWidth = 50;
const Color kWhite{1, 1, 1, 1};

// Logging threads call this too, so the time is broken down into a local buffer with localtime_r
// rather than the static one localtime shares.
std::string WallClock() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%H:%M:%S", &local);
    return buf;
}
}  // namespace

Color IngameConsole::LogTypeColor(LogType type) {
    switch (type) {
        case LogType::Log:
            return {1, 1, 1, 1};
        case LogType::Warning:
            return {1, 235 / 255.0f, 4 / 255.0f, 1};
        // Every kind other than Log and Warning is red, the same split Append uses for its error
        // count.
        default:
            return {1, 0, 0, 1};
    }
}

void IngameConsole::OnAwake() {
    windowRect = {static_cast<float>(Screen::width - 120), 20, 100, 50};
    Ref<IngameConsole> self(this);
    // The pass tests its Ref before each use instead of holding a bare pointer to the component.
    passId_ = DebugUI::AddPass([self] {
        if (self && self->show) self->Draw();
    });
}

void IngameConsole::OnEnable() {
    // Both fields are set before the listener is added, because it may be called from another
    // thread at once and compares against mainThread without a lock.
    inbox_->mainThread = std::this_thread::get_id();
    inbox_->owner = this;
    std::shared_ptr<Inbox> inbox = inbox_;
    listenerId_ =
        Debug::AddListener([inbox](LogType type, const std::string& message, const std::string& stack) {
            if (std::this_thread::get_id() == inbox->mainThread) {
                if (IngameConsole* c = inbox->owner.get()) c->Record(type, message, stack);
                return;
            }
            std::lock_guard<std::mutex> lock(inbox->mutex);
            // Stamped here, so the line shows when it was logged and not when Update took it in.
            inbox->pending.push_back({WallClock(), message, stack, type});
        });
}

void IngameConsole::TakePending() {
    std::vector<Log> lines;
    {
        std::lock_guard<std::mutex> lock(inbox_->mutex);
        // Swapping empties the inbox under a short lock, and the lines are appended after it is
        // released. They land behind main-thread lines already recorded, even if their time is
        // earlier.
        lines.swap(inbox_->pending);
    }
    for (Log& l : lines) Append(std::move(l));
}

void IngameConsole::OnDisable() {
    if (listenerId_) Debug::RemoveListener(listenerId_);
    listenerId_ = 0;
    // With no owner, a main-thread line that still reaches the listener is dropped.
    inbox_->owner = nullptr;
}

void IngameConsole::OnDestroy() {
    if (passId_) DebugUI::RemovePass(passId_);
    passId_ = 0;
    SingletonFreeAlive<IngameConsole>::OnDestroy();
}

void IngameConsole::Record(LogType type, const std::string& message, const std::string& stackTrace) {
    Append({WallClock(), message, stackTrace, type});
}

void IngameConsole::Append(Log line) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Read before the move below, which hands the line over to the list.
    const LogType type = line.type;
    logs_.push_back(std::move(line));
    // Dropping the oldest line leaves the counts alone: after 600 normal lines the list holds 500
    // and the count says 600.
    if (logs_.size() > kMaxLines) logs_.pop_front();
    if (type == LogType::Warning)
        ++warningLogCount;
    else if (type == LogType::Log)
        ++normalLogCount;
    else
        ++errorLogCount;
    scrollToEnd_ = true;
}

std::vector<IngameConsole::Log> IngameConsole::Lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return {logs_.begin(), logs_.end()};
}

std::vector<size_t> IngameConsole::ListedLines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<size_t> out;
    for (size_t i = 0; i < logs_.size(); ++i) {
        const LogType t = logs_[i].type;
        const bool on = t == LogType::Log ? showNormal : t == LogType::Warning ? showWarning : showError;
        if (!on) continue;
        // Collapsed, a run of equal texts shows its last line only.
        if (collapse && i + 1 < logs_.size() && logs_[i + 1].message == logs_[i].message) continue;
        out.push_back(i);
    }
    return out;
}

void IngameConsole::Update() {
    TakePending();
    if (!show && Input::GetMouseButtonUp(0)) CountTap(Time::realtimeSinceStartup);
}

void IngameConsole::CountTap(float now) {
    if (now < finishTime) {
        if (++clickCount >= kTapsToOpen) {
            show = true;
            clickCount = 0;
        }
    } else {
        clickCount = 1;
    }
    finishTime = now + kTapWindow;
}

void IngameConsole::Show() {
    show = true;
    // The size follows the shorter screen side, 17 at 720 pixels; a 1080 by 1920 screen gives
    // 25.5, cut to 25.
    guiFontSize =
        static_cast<int>(17.0f * static_cast<float>(std::min(Screen::width, Screen::height)) / 720.0f);
    screenFulling = false;
    ShowMinimize();
}

void IngameConsole::Hide() {
    show = false;
}

void IngameConsole::ShowMinimize() {
    windowRect = {static_cast<float>(Screen::width - Margin - 100), static_cast<float>(Margin), 100, 50};
    // Asks the next draw to put the window at windowRect, since Draw otherwise leaves the placing
    // off.
    placeWindow_ = true;
}

void IngameConsole::ShowFullScreen() {
    windowRect = {static_cast<float>(Margin), static_cast<float>(Margin),
                  static_cast<float>(Screen::width - 2 * Margin),
                  static_cast<float>(Screen::height - 2 * Margin)};
    placeWindow_ = true;
}

// Lines still waiting in the inbox are not cleared and appear after the next Update.
void IngameConsole::ClearLog() {
    std::lock_guard<std::mutex> lock(mutex_);
    logs_.clear();
    normalLogCount = 0;
    errorLogCount = 0;
    warningLogCount = 0;
    scrollPosition.y = 0;
    scrollToEnd_ = true;
}

void IngameConsole::Draw() {
    // A minimized window is dragged around; the full-screen one stays put.
    if (!DebugGui::BeginWindow("##123456", windowRect, placeWindow_, !screenFulling)) {
        // EndWindow pairs with BeginWindow even when that returns false. placeWindow_ stays set on
        // this path, so the placing is asked for again next frame.
        DebugGui::EndWindow();
        return;
    }
    placeWindow_ = false;
    DebugGui::SetFontSize(static_cast<float>(guiFontSize));
    const float rowWidth = windowRect.width;
    if (screenFulling) {
        DebugGui::Toggle(" COLLAPSE", collapse);
        DebugGui::SameLine(kToggleGap);
        DebugGui::Toggle(" NORMAL (" + std::to_string(normalLogCount.load()) + ")", showNormal);
        DebugGui::SameLine(kToggleGap);
        DebugGui::Toggle(" ERROR (" + std::to_string(errorLogCount.load()) + ")", showError);
        DebugGui::SameLine(kToggleGap);
        DebugGui::Toggle(" WARNING (" + std::to_string(warningLogCount.load()) + ")", showWarning);
        DebugGui::Line(static_cast<float>(Screen::width), 1, kWhite);
        if (kCommands) DrawCommands();
        DrawList();
        if (DebugGui::Button("MINIMIZE", {rowWidth / 3 - 18, kButtonHeight})) {
            screenFulling = false;
            ShowMinimize();
        }
        DebugGui::SameLine();
        if (DebugGui::Button("HIDE", {rowWidth / 3 - 18, kButtonHeight})) show = false;
        DebugGui::SameLine();
        if (DebugGui::Button("CLEAR", {rowWidth / 3 - 18, kButtonHeight})) ClearLog();
    } else if (DebugGui::Button("CONSOLE", {rowWidth - 16, kButtonHeight - 16})) {
        screenFulling = true;
        ShowFullScreen();
    }
    DebugGui::EndWindow();
}

void IngameConsole::DrawList() {
    // Drawing works from copies, so the mutex is not held during the GUI calls.
    const std::vector<Log> lines = Lines();
    const std::vector<size_t> listed = ListedLines();
    bool apply = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        apply = scrollToEnd_;
        scrollToEnd_ = false;
    }
    // The filters are read here, on the main thread, not by the logging thread.
    if (apply)
        scrollPosition.y = kScrollPerLine * static_cast<float>((showNormal ? normalLogCount.load() : 0) +
                                                               (showWarning ? warningLogCount.load() : 0) +
                                                               (showError ? errorLogCount.load() : 0));
    DebugGui::BeginScroll("lines", kButtonHeight + 16, kBarWidth, &scrollPosition.y, apply);
    for (size_t i : listed) {
        // The indices come from a second lock, separate from the copy, so they are checked against
        // its size.
        if (i >= lines.size()) break;
        const Log& line = lines[i];
        DebugGui::Text(line.time + ": " + line.message, LogTypeColor(line.type));
        DebugGui::Space(5);
        DebugGui::Line(0, 0.5f, kWhite);
        DebugGui::Space(5);
    }
    DebugGui::EndScroll(&scrollPosition.y);
}

void IngameConsole::DrawCommands() {
    DebugGui::InputInt("##level", jumpLevel_, 120);
    DebugGui::SameLine();
    if (DebugGui::Button("GO TO LEVEL", {0, kToggleHeight + 10}) && jumpLevel_ >= 1) {
        if (GameController* gc = GameController::Instance()) {
            gc->Clear();
            // The field counts levels from 1 and SpawnLevel is given one less: 5 typed passes 4.
            // The button ignores values below 1.
            gc->SpawnLevel(jumpLevel_ - 1);
        }
    }
    DebugGui::SameLine(kToggleGap);
    if (DebugGui::Button("+1000 GEMS", {0, kToggleHeight + 10})) SaveData::SetGem(SaveData::Gem() + 1000);
    DebugGui::SameLine(kToggleGap);
    // The dump comes back through the log listener into Append, which locks mutex_, so that mutex
    // must not be held here.
    if (DebugGui::Button("DUMP STATE", {0, kToggleHeight + 10})) Debug::Log(StateDump::Collect().dump(1));
    DebugGui::Line(static_cast<float>(Screen::width), 1, kWhite);
}
