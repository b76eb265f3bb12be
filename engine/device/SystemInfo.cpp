/*
 * Passes on the amount of system memory that SDL reports.
 */
#include "engine/device/SystemInfo.h"

#include <SDL.h>

namespace nb {

int SystemInfo::systemMemorySize() {
    return SDL_GetSystemRAM();
}

}  // namespace nb
