/*
 * Holds pointer and key state in one static struct that the feeding calls change and the queries
 * read. A frame has to clear the edges first, then feed events, then let game code read; clearing
 * after the feed would lose presses. Held states last across frames.
 */
#include "engine/input/Input.h"

#include <set>

#include "engine/input/Touch.h"

namespace nb {

namespace {
struct State {
    bool held = false, down = false, up = false;
    Vector2 pos;
    std::set<KeyCode> keysHeld, keysDown;
    std::string text;
};
State& S() {
    static State s;
    return s;
}
const struct {
    KeyCode k;
    const char* n;
} kKeys[] = {
    {KeyCode::Space, "Space"},         {KeyCode::S, "S"},           {KeyCode::C, "C"},
    {KeyCode::Escape, "Escape"},       {KeyCode::Return, "Return"}, {KeyCode::Backspace, "Backspace"},
    {KeyCode::BackQuote, "BackQuote"}, {KeyCode::Tab, "Tab"},       {KeyCode::F1, "F1"}};
}  // namespace

KeyCode KeyFromName(const std::string& name) {
    for (auto& e : kKeys)
        if (name == e.n) return e.k;
    // An unknown name gives None without an error; names match case and all, so "space" is not
    // found.
    return KeyCode::None;
}

const char* KeyName(KeyCode k) {
    for (auto& e : kKeys)
        if (k == e.k) return e.n;
    return "None";
}

bool Input::GetMouseButton(int b) {
    return b == 0 && S().held;
}
bool Input::GetMouseButtonDown(int b) {
    return b == 0 && S().down;
}
bool Input::GetMouseButtonUp(int b) {
    return b == 0 && S().up;
}
Vector2 Input::mousePosition() {
    return S().pos;
}
bool Input::GetKeyDown(KeyCode k) {
    return S().keysDown.count(k) > 0;
}
bool Input::GetKey(KeyCode k) {
    return S().keysHeld.count(k) > 0;
}
const std::string& Input::inputString() {
    return S().text;
}
bool Input::touchSupported() {
    return false;
}

void Input::BeginFrame() {
    S().down = S().up = false;
    S().keysDown.clear();
    S().text.clear();
}

void Input::SetPointer(bool down, Vector2 screen) {
    State& s = S();
    s.pos = screen;
    // Edges come only from a change of state, so repeating a press adds none. A press and release
    // within one frame leave both down and up set.
    if (down && !s.held) s.down = true;
    if (!down && s.held) s.up = true;
    s.held = down;
}

void Input::MovePointer(Vector2 screen) {
    S().pos = screen;
}

void Input::PressKey(KeyCode k) {
    // A repeated press of a key still held is not a new down edge.
    if (!S().keysHeld.count(k)) S().keysDown.insert(k);
    S().keysHeld.insert(k);
}

void Input::ReleaseKey(KeyCode k) {
    // keysDown is left alone, so GetKeyDown still sees a key pressed and released within one
    // frame.
    S().keysHeld.erase(k);
}
void Input::TypeText(const std::string& text) {
    S().text += text;
}
void Input::Reset() {
    S() = State{};
    // A finger still remembered there would keep new ones from taking the pointer.
    Touch::Reset();
}

}  // namespace nb
