/*
 * Stores the wanted timeout and passes it to SDL each time it is set or applied again. A separate
 * flag tells a value that is only stored from one that was passed on.
 */
#include "engine/device/ScreenSleep.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/device/SleepTimeout.h"

namespace nb {

namespace {
int gTimeout = SleepTimeout::SystemSetting;
bool gApplied = false;  // the value reached a running video system
}  // namespace

int ScreenSleep::sleepTimeout() {
    return gTimeout;
}

void ScreenSleep::SetSleepTimeout(int timeout) {
    if (timeout != gTimeout)
        Debug::Log(std::string("Screen sleep: ") +
                   (timeout == SleepTimeout::NeverSleep ? "never" : "system"));
    gTimeout = timeout;
    Apply();
}

void ScreenSleep::Apply() {
    // Until video runs the flag stays false, and a later Apply has to carry the stored value out.
    gApplied = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!gApplied) return;
    if (gTimeout == SleepTimeout::NeverSleep)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

bool ScreenSleep::screenKeptOn() {
    return gTimeout == SleepTimeout::NeverSleep && gApplied && !SDL_IsScreenSaverEnabled();
}

}  // namespace nb
