// Size of the game's drawing surface in pixels; set by the window (or headless runner).
#pragma once

namespace nb {

class Screen {
public:
    static int width;
    static int height;
    static float dpi;
};

}  // namespace nb
