// Turns the screen UI on for a run: pointer routing at the Input phase, canvas drawing and
// the debug layer on the renderer's overlays. The app calls Install() once after the
// platform input and the renderer are set up.
#pragma once

namespace nb {

class UISystem {
public:
    static void Install();
    static void Uninstall();
};

}  // namespace nb
