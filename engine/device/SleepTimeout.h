#pragma once

namespace nb {

// Values for the screen's sleep timeout; positive values are seconds of idle time.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

}  // namespace nb
