// The player-facing ad messages ("Sorry, No Video Available!"): the device's own toast, drawn
// over the game. Safe from any thread; a message from a worker is shown on the next frame.
#pragma once

#include <string>

class MobileToast {
public:
    MobileToast() = delete;
    static void Show(const std::string& message, bool isLong);
};
