// Reads and presses the screens the way a player does: which screen is up, whether an
// element on it is shown, what a label says, and a press on an element's centre through
// the normal pointer routing (a covered element is not pressed).
#pragma once

#include <string>
#include <vector>

#include "game/Engine.h"

class ScreenReader {
public:
    // The shown screen with this name (a "(Clone)" suffix ignored), null when hidden.
    static GameObject* Screen(const std::string& name);
    // Names of every shown screen, in creation order.
    static std::vector<std::string> ShownScreens();
    // An active element called `name` anywhere under the shown screen; null when not shown.
    static GameObject* Element(const std::string& screen, const std::string& name);
    // The text of a label element; empty when not shown.
    static std::string Text(const std::string& screen, const std::string& name);
    // Presses the element; false with the reason when it cannot be pressed.
    static bool Press(const std::string& screen, const std::string& name, std::string* reason = nullptr);
    // Presses the first shown button under the screen whose name contains one of the words
    // (case-insensitive), trying the words in order. False when none can be pressed.
    static bool PressAny(const std::string& screen, const std::vector<std::string>& words,
                         std::string* pressed = nullptr);
    // The first whole number in a text ("level 12" gives 12); -1 when none.
    static int NumberIn(const std::string& text);
};
