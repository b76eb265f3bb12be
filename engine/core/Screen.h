// Size of the game's drawing surface in pixels; set by the window (or headless runner).
#pragma once

namespace nb {

class Screen {
public:
    static int width;
    static int height;
    static float dpi;
    // Pixels along each edge that a notch, rounded corners or the gesture bar may cover.
    // Buttons and texts stay inside; backdrops may run under them.
    struct Insets {
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    static Insets safeInsets;
};

}  // namespace nb
