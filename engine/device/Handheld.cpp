/*
 * Adds one to an atomic counter for each vibration and logs the new count, so the first after a
 * reset is #1.
 */
#include "engine/device/Handheld.h"

#include <atomic>

#include "engine/core/Log.h"

namespace nb {

namespace {
std::atomic<int> gVibrations{0};
}

void Handheld::Vibrate() {
    int n = ++gVibrations;
    Debug::Log("Handheld: vibrate (#" + std::to_string(n) + ")");
}

int Handheld::vibrateCount() {
    return gVibrations.load();
}
void Handheld::ResetCounters() {
    gVibrations = 0;
}

}  // namespace nb
