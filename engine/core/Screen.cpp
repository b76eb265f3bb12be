/*
 * Defines the shared surface values, starting as 1080 by 1920 with no insets.
 */
#include "engine/core/Screen.h"

namespace nb {
int Screen::width = 1080;
int Screen::height = 1920;
float Screen::dpi = 160.0f;
Screen::Insets Screen::safeInsets;
}  // namespace nb
