#include "game/core/DelayedCall.h"

#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/World.h"

namespace {
struct Timer {
    float due;  // unscaled seconds since start
    std::function<void()> fn;
};
std::vector<Timer> gTimers;
bool gInstalled = false;

void RunDue() {
    // Timers added by a callback wait for a later frame; the list may grow while we run.
    std::vector<Timer> due;
    std::vector<Timer> later;
    for (auto& t : gTimers)
        (t.due <= nb::Time::unscaledTime + nb::Time::kEpsilon ? due : later).push_back(std::move(t));
    gTimers = std::move(later);
    for (auto& t : due) nb::World::Safe(nullptr, "delayed call", t.fn);
}

void Install() {
    if (gInstalled) return;
    gInstalled = true;
    nb::World::Get().AddSystem(nb::Phase::Tween, "DelayedCall", RunDue);
    nb::World::Get().AddResetHook([] { gTimers.clear(); });
}
}  // namespace

void DelayedCall::After(float seconds, std::function<void()> fn) {
    Install();
    gTimers.push_back({nb::Time::unscaledTime + seconds, std::move(fn)});
}

int DelayedCall::PendingCount() {
    return static_cast<int>(gTimers.size());
}
