// The device's plain vibration. The desktop has no motor: calls are counted and logged.
#pragma once

namespace nb {

class Handheld {
public:
    static void Vibrate();
    static int vibrateCount();
    static void ResetCounters();
};

}  // namespace nb
