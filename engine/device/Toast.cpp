#include "engine/device/Toast.h"

#include <algorithm>
#include <deque>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"

namespace nb {

namespace {

struct State {
    std::deque<ToastView> queue;  // front is on screen
    bool hooked = false;          // the reset hook is in place
    World::SystemSlot system;
};

State& S() {
    static State* s = new State();  // never destroyed: toasts may be shown during teardown
    return *s;
}

void Hook() {
    State& s = S();
    World::Get().EnsureSystem(s.system, Phase::Input, SystemOrder::kToast, "toast",
                              [] { Toast::Update(Time::unscaledDeltaTime); });
    if (s.hooked) return;
    s.hooked = true;
    World::Get().AddResetHook([] { Toast::Clear(); });
}

}  // namespace

float ToastView::alpha() const {
    float shown = duration - remaining;
    float a = std::min(shown, remaining) / Toast::kFadeSeconds;
    return std::clamp(a, 0.0f, 1.0f);
}

void Toast::Show(const std::string& text, ToastLength length) {
    Hook();
    Debug::Log("Toast (" + std::string(length == ToastLength::Long ? "long" : "short") + "): " + text);
    float d = Seconds(length);
    S().queue.push_back({text, length, d, d});
}

std::optional<ToastView> Toast::Current() {
    if (S().queue.empty()) return std::nullopt;
    return S().queue.front();
}

int Toast::queuedCount() {
    return std::max(0, static_cast<int>(S().queue.size()) - 1);
}

void Toast::Update(float dt) {
    auto& q = S().queue;
    // A frame longer than a toast may finish it and eat into the next one.
    while (!q.empty() && dt > 0) {
        float used = std::min(dt, q.front().remaining);
        q.front().remaining -= used;
        dt -= used;
        if (q.front().remaining <= 1e-4f) q.pop_front();  // float steps leave crumbs
    }
}

void Toast::Clear() {
    S().queue.clear();
}

}  // namespace nb
