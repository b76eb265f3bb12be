// Keeps the screen awake (or lets it sleep again). On the desktop NeverSleep turns the screen
// saver off; any other value gives the choice back to the system. The setting is kept and
// applied again by Apply() once the window exists, since SDL ignores it before video starts.
#pragma once

namespace nb {

class ScreenSleep {
public:
    static int sleepTimeout();
    static void SetSleepTimeout(int timeout);
    // Applies the stored value to the video system; the window calls it after creation.
    static void Apply();
    // True when the platform has been told to keep the screen on.
    static bool screenKeptOn();
};

}  // namespace nb
