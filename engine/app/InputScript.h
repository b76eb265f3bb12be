// A replayable input script: JSON lines, each one timed event (seconds of unscaled time
// since the run started):
//   {"t":1.5,"pointer":"down","screen":[x,y]}   pixels, origin bottom-left
//   {"t":1.5,"pointer":"down","world":[x,z]}    a floor point; the screen point above it is used
//   {"t":1.6,"pointer":"move","world":[x,z]}
//   {"t":2,"pointer":"up"}
//   {"t":1,"finger":"down","id":0,"screen":[x,y]}  a touch: "down", "move", "up" or "cancel";
//                                                  "id" tells fingers apart (default 0), "world"
//                                                  works as for the pointer
//   {"t":3,"key":"Space"}                        pressed and released in that frame
//   {"t":4,"click":"HomePanel/buttonPlay"}       press and release on a named screen element
//   {"t":5,"text":"12"}                          typed into the focused input field
// Used by tests, bots and bug reports.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace nb {

struct InputEvent {
    enum class Kind {
        PointerDown,
        PointerMove,
        PointerUp,
        Key,
        Click,
        Text,
        FingerDown,
        FingerMove,
        FingerUp,
        FingerCancel
    };
    double t = 0;
    Kind kind = Kind::PointerDown;
    bool world = false;  // position is a floor point (x, z) rather than screen pixels
    Vector2 position;
    KeyCode key = KeyCode::None;
    std::string text;         // element path for Click, typed text for Text
    bool positioned = false;  // the line gave "screen" or "world"
    int64_t finger = 0;       // which finger, for the Finger kinds
    int line = 0;
};

class InputScript {
public:
    // Parses a whole script; on the first bad line returns false with "line N: problem".
    bool Parse(const std::string& text, std::string& error);
    bool LoadFile(const std::string& path, std::string& error);
    void Add(const InputEvent& e);

    // Turns floor points into screen points (set once a camera exists).
    static void SetWorldToScreen(std::function<std::optional<Vector2>(Vector2 floorXZ)> fn);
    // Performs a click on a named element; returns false when it could not be clicked.
    static void SetClickHandler(std::function<bool(const std::string& path)> fn);

    // Applies every event due by time t (call after Input::BeginFrame and the platform poll).
    void Apply(double t);
    bool finished() const { return next_ >= events_.size(); }
    double endTime() const { return events_.empty() ? 0.0 : events_.back().t; }
    const std::vector<InputEvent>& events() const { return events_; }
    // Keys pressed by the script are released one frame later.
    void EndFrame();
    int failedClicks() const { return failedClicks_; }

private:
    std::vector<InputEvent> events_;
    size_t next_ = 0;
    std::vector<KeyCode> toRelease_;
    int failedClicks_ = 0;
};

}  // namespace nb
