// Draws the current device toast (engine/device/Toast) over everything but the debug layer:
// a dark rounded-looking box with white text near the bottom of the screen, as a phone shows
// its own toasts. The layout is a pure function of the screen size so tests can check it.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace nb {

class ToastOverlay {
public:
    static void Install();
    static void Uninstall();

    struct Layout {
        Rect box;       // screen pixels, origin bottom-left
        int fontSize;   // pixels
        float padding;  // pixels between the box and its text
    };
    // `textWidth`/`textHeight` in pixels at `fontSize` (measured by the caller).
    static Layout LayoutFor(int screenW, int screenH, float textWidth, float textHeight, int fontSize);
    static int FontSizeFor(int screenH);
    // Text wraps at this width (pixels).
    static float MaxTextWidth(int screenW);
};

}  // namespace nb
