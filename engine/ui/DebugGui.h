// The immediate-mode calls that game debug tools draw with, over Dear ImGui, so that game code
// never includes the library itself. Call them only from a pass registered with
// DebugUI::AddPass (inside the debug layer's frame). Sizes are in window pixels.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace nb {

class DebugGui {
public:
    // A window without a title bar at `rect` (top-left origin). `place` puts it there this frame;
    // otherwise a movable window keeps where the player dragged it, and `rect` reads it back.
    // Colours: black background, white text, yellow controls. Always pair with EndWindow.
    static bool BeginWindow(const std::string& id, Rect& rect, bool place, bool movable);
    static void EndWindow();
    // Font size of what follows in the current window, in pixels.
    static void SetFontSize(float pixels);

    static bool Toggle(const std::string& label, bool& value);
    static bool Button(const std::string& label, Vector2 size);
    static bool InputInt(const std::string& label, int& value, float width);
    static void SameLine(float spacing = -1.0f);
    static void Space(float height);
    // A filled line across `width` (0: the remaining width), `thickness` high.
    static void Line(float width, float thickness, Color color);
    static void Text(const std::string& text, Color color);
    // Height of `text` wrapped to the current width with the current font.
    static float TextHeight(const std::string& text);

    // A scrolled region filling the window down to `bottomReserve` pixels above its end, with an
    // always-visible vertical bar `barWidth` wide. With `apply` the scroll offset is set to
    // *scrollY (clamped to the end); afterwards *scrollY holds the offset shown.
    static void BeginScroll(const std::string& id, float bottomReserve, float barWidth, float* scrollY,
                            bool apply);
    static void EndScroll(float* scrollY);
};

}  // namespace nb
