// Haptic feedback. The game asks for one kind of pulse only: a medium impact on the default
// device, with no fallback to plain vibration. The desktop has no actuator, so pulses are
// counted and logged.
#pragma once

namespace nb {

class Haptics {
public:
    static void ImpactMedium();
    static int pulseCount();
    static void ResetCounters();
};

}  // namespace nb
