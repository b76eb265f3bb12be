// The primary pointer (mouse button 0 or the first touch) and keys, read by game code.
// Screen positions are in window pixels with the origin at the bottom-left, y up.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace nb {

enum class KeyCode { None, Space, S, C, Escape, Return, Backspace, BackQuote, Tab, F1 };

KeyCode KeyFromName(const std::string& name);
const char* KeyName(KeyCode k);

class Input {
public:
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
    static bool GetKeyDown(KeyCode k);
    static bool GetKey(KeyCode k);
    // Text typed this frame.
    static const std::string& inputString();
    static bool touchSupported();

    // ---- fed by the platform layer or a script, once per frame ----
    static void BeginFrame();  // clears the this-frame edges
    static void SetPointer(bool down, Vector2 screen);
    static void MovePointer(Vector2 screen);
    static void PressKey(KeyCode k);
    static void ReleaseKey(KeyCode k);
    static void TypeText(const std::string& text);
    static void Reset();
};

}  // namespace nb
