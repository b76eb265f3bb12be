/*
 * Keeps an atomic count of the pulses asked for; each request logs the number it was given,
 * starting from #1.
 */
#include "engine/device/Haptics.h"

#include <atomic>

#include "engine/core/Log.h"

namespace nb {

namespace {
std::atomic<int> gPulses{0};
}

void Haptics::ImpactMedium() {
    int n = ++gPulses;
    Debug::Log("Haptics: medium impact (#" + std::to_string(n) + ")");
}

int Haptics::pulseCount() {
    return gPulses.load();
}
void Haptics::ResetCounters() {
    gPulses = 0;
}

}  // namespace nb
