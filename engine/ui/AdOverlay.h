// Draws what the stand-in ad SDKs put on screen (engine/services/AdScreen) and gives the
// full-screen placeholder the pointer: while it shows, the game under it sees no touch, and a
// press on its close button closes it. Scripts close it with the click path "Ad/Close".
#pragma once

#include <string>

namespace nb {

class AdOverlay {
public:
    // Installs before the UI's pointer routing so the ad sees the pointer first.
    static void Install();
    static void Uninstall();
    // The click handler's hook for scripts: true when `path` named the placeholder's close
    // button and it was on screen.
    static bool ClickPath(const std::string& path, bool& handled);
    // The countdown and close text the placeholder shows, as drawn.
    static std::string CountdownText(float remaining, bool rewarded);
};

}  // namespace nb
