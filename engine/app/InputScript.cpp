/*
 * Reads timed input events from JSON lines and replays them into the engine's pointer, touch, key,
 * text and click input. Parsing checks the whole text first, then keeps the events sorted by time
 * with an index to the next one due. Each frame, Apply hands over what has come due and moves that
 * index on, and EndFrame must follow so that scripted keys are let go. Floor points and clicks go
 * through two handlers shared by all scripts, which the platform layer installs at start and
 * clears at shutdown.
 */
#include "engine/app/InputScript.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/Json.h"
#include "engine/core/Log.h"
#include "engine/input/Touch.h"

namespace nb {

namespace {
// Either handler may be empty, before the platform sets it or after shutdown, so Apply tests them
// before each call.
std::function<std::optional<Vector2>(Vector2)> gWorldToScreen;
std::function<bool(const std::string&)> gClick;

// Leaves out untouched unless j is an array of exactly two numbers.
bool ReadPair(const Json& j, Vector2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}
}  // namespace

void InputScript::SetWorldToScreen(std::function<std::optional<Vector2>(Vector2)> fn) {
    gWorldToScreen = std::move(fn);
}
void InputScript::SetClickHandler(std::function<bool(const std::string&)> fn) {
    gClick = std::move(fn);
}

// Events collect in a local list, so a bad line leaves the script loaded before, and its position,
// as they were.
bool InputScript::Parse(const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    std::vector<InputEvent> parsed;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in an error matches the one a text
        // editor shows.
        ++n;
        // Counting \r as blank lets an empty line from a file with Windows line ends be skipped.
        auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        Json j;
        try {
            j = Json::parse(line);
        } catch (const std::exception& e) {
            error = "line " + std::to_string(n) + ": not valid JSON";
            return false;
        }
        auto bad = [&](const std::string& why) {
            error = "line " + std::to_string(n) + ": " + why;
            return false;
        };
        if (!j.is_object()) return bad("expected an object");
        if (!j.contains("t") || !j["t"].is_number() || j["t"].get<double>() < 0)
            return bad("needs a time \"t\" of zero or more seconds");
        InputEvent e;
        e.t = j["t"].get<double>();
        e.line = n;
        // Each contains() adds 0 or 1, so a line with both "key" and "click" gives 2 and one with
        // only "t" gives 0; both are refused.
        int kinds = j.contains("pointer") + j.contains("finger") + j.contains("key") + j.contains("click") +
                    j.contains("text");
        if (kinds != 1)
            return bad("needs exactly one of \"pointer\", \"finger\", \"key\", \"click\", \"text\"");
        // Refusing unknown fields makes a misspelt one, such as "scren", an error instead of
        // silently dropping it.
        for (auto& [k, v] : j.items())
            if (k != "t" && k != "pointer" && k != "finger" && k != "id" && k != "key" && k != "click" &&
                k != "text" && k != "screen" && k != "world")
                return bad("unknown field \"" + k + "\"");
        if (j.contains("id") && !j.contains("finger")) return bad("\"id\" goes with \"finger\"");
        if (j.contains("pointer") || j.contains("finger")) {
            bool finger = j.contains("finger");
            const char* field = finger ? "finger" : "pointer";
            // A value that is not a string matches none of the words below and ends in the same
            // error as a wrong word.
            std::string p = j[field].is_string() ? j[field].get<std::string>() : "";
            using K = InputEvent::Kind;
            if (p == "down")
                e.kind = finger ? K::FingerDown : K::PointerDown;
            else if (p == "move")
                e.kind = finger ? K::FingerMove : K::PointerMove;
            else if (p == "up")
                e.kind = finger ? K::FingerUp : K::PointerUp;
            else if (p == "cancel" && finger)
                e.kind = K::FingerCancel;
            else if (finger)
                return bad("\"finger\" must be \"down\", \"move\", \"up\" or \"cancel\"");
            else
                return bad("\"pointer\" must be \"down\", \"move\" or \"up\"");
            if (finger && j.contains("id")) {
                if (!j["id"].is_number_integer()) return bad("\"id\" must be a whole number");
                e.finger = j["id"].get<int64_t>();
            }
            bool hasScreen = j.contains("screen"), hasWorld = j.contains("world");
            if (hasScreen && hasWorld) return bad("give \"screen\" or \"world\", not both");
            // An up or a cancel may leave the point out; Apply then uses the current pointer
            // position where it needs one.
            bool needsPoint = e.kind == K::PointerDown || e.kind == K::PointerMove ||
                              e.kind == K::FingerDown || e.kind == K::FingerMove;
            if (needsPoint && !hasScreen && !hasWorld)
                return bad(std::string("a ") + field + " " + p +
                           " needs \"screen\":[x,y] or \"world\":[x,z]");
            if (hasScreen && !ReadPair(j["screen"], e.position)) return bad("\"screen\" must be [x, y]");
            if (hasWorld && !ReadPair(j["world"], e.position)) return bad("\"world\" must be [x, z]");
            e.world = hasWorld;
            e.positioned = hasScreen || hasWorld;
        } else if (j.contains("key")) {
            if (!j["key"].is_string()) return bad("\"key\" must be a key name");
            e.kind = InputEvent::Kind::Key;
            e.key = KeyFromName(j["key"].get<std::string>());
            if (e.key == KeyCode::None) return bad("unknown key \"" + j["key"].get<std::string>() + "\"");
        } else if (j.contains("click")) {
            if (!j["click"].is_string() || j["click"].get<std::string>().empty())
                return bad("\"click\" must be an element path");
            e.kind = InputEvent::Kind::Click;
            e.text = j["click"].get<std::string>();
        } else {
            if (!j["text"].is_string()) return bad("\"text\" must be a string");
            e.kind = InputEvent::Kind::Text;
            e.text = j["text"].get<std::string>();
        }
        parsed.push_back(std::move(e));
    }
    // The sort must be stable: a down and an up both at t 2 have to keep their order in the file,
    // or the release would come before the press.
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.t < b.t; });
    events_ = std::move(parsed);
    next_ = 0;
    return true;
}

bool InputScript::LoadFile(const std::string& path, std::string& error) {
    std::error_code ec;
    // This comes before opening because on Linux a stream can open a directory and fail only on
    // reading. With ec, a missing path gives false instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "input script '" + path + "' is not a file";
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        error = "cannot read input script '" + path + "'";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        error = "cannot read input script '" + path + "'";
        return false;
    }
    if (!Parse(ss.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Searches only the events still to run, so one whose time has passed lands at next_ and runs at
// the next Apply. Among equal times it goes last: adding t 2 to pending times 1, 2, 3 gives 1, 2,
// new 2, 3.
void InputScript::Add(const InputEvent& e) {
    auto it = std::upper_bound(events_.begin() + next_, events_.end(), e,
                               [](const InputEvent& a, const InputEvent& b) { return a.t < b.t; });
    events_.insert(it, e);
}

void InputScript::Apply(double t) {
    // The small margin absorbs rounding in summed frame times: ten steps of 0.1 add up to just
    // under 1.0, yet an event at t 1 still runs on that frame. After a long frame, several events
    // can run in one call, in time order.
    while (next_ < events_.size() && events_[next_].t <= t + 1e-9) {
        // The index moves on before the event is handled, so an event skipped below is not tried
        // again.
        const InputEvent& e = events_[next_++];
        Vector2 screen = e.position;
        if (e.world) {
            // The floor point is converted now and not at parse time, because the result depends
            // on where the camera is when the event runs.
            auto s = gWorldToScreen ? gWorldToScreen(e.position) : std::nullopt;
            if (!s) {
                Debug::LogWarning("input script line " + std::to_string(e.line) +
                                  ": no camera to place a floor point; event skipped");
                continue;
            }
            screen = *s;
        }
        switch (e.kind) {
            case InputEvent::Kind::PointerDown:
                Input::SetPointer(true, screen);
                break;
            case InputEvent::Kind::PointerMove:
                Input::MovePointer(screen);
                break;
            case InputEvent::Kind::PointerUp:
                // The release happens wherever the pointer is at this moment, after any earlier
                // moves in the same call.
                Input::SetPointer(false, Input::mousePosition());
                break;
            case InputEvent::Kind::FingerDown:
                Touch::FingerDown(e.finger, screen);
                break;
            case InputEvent::Kind::FingerMove:
                Touch::FingerMove(e.finger, screen);
                break;
            case InputEvent::Kind::FingerUp:
                Touch::FingerUp(e.finger, e.positioned ? screen : Input::mousePosition());
                break;
            case InputEvent::Kind::FingerCancel:
                Touch::FingerCancel(e.finger);
                break;
            case InputEvent::Kind::Key:
                Input::PressKey(e.key);
                // Remembered so that EndFrame releases it; the key stays down for whatever runs
                // between the two calls.
                toRelease_.push_back(e.key);
                break;
            case InputEvent::Kind::Text:
                Input::TypeText(e.text);
                break;
            case InputEvent::Kind::Click:
                // A missing handler counts as a failed click as well. The script carries on, and
                // failedClicks() lets the caller judge the run at the end.
                if (!gClick || !gClick(e.text)) {
                    ++failedClicks_;
                    Debug::LogWarning("input script line " + std::to_string(e.line) + ": could not click '" +
                                      e.text + "'");
                }
                break;
        }
    }
}

void InputScript::EndFrame() {
    // Clearing the list afterwards keeps a key from being released again on later frames, which
    // could cut short a press from elsewhere.
    for (KeyCode k : toRelease_) Input::ReleaseKey(k);
    toRelease_.clear();
}

}  // namespace nb
