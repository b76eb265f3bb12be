// Draws the current device toast (engine/device/Toast) over everything but the debug layer:
// a dark rounded-looking box with white text near the bottom of the screen, as a phone shows
// its own toasts. A toast never covers a control the player may press at that moment: where
// one sits in the toast's place, the toast rises to the lowest clear spot above it. The layout
// and the move are pure functions of their inputs so tests can check them.
#pragma once

#include <optional>
#include <string>
#include <vector>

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
    // `box` moved up (never down) to the lowest place where it overlaps none of `avoid`, its top
    // at most at `topLimit`; unchanged when it is clear already or no such place exists.
    static Rect KeepClear(Rect box, const std::vector<Rect>& avoid, float topLimit);
    // The current toast's layout as drawn this frame, clear of the pressable controls on screen
    // (it keeps its place while that stays clear); none without a toast or a font to measure it.
    static std::optional<Layout> Current();
    static int FontSizeFor(int screenH);
    // Text wraps at this width (pixels).
    static float MaxTextWidth(int screenW);
};

}  // namespace nb
