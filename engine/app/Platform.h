// The platform side of the app loop: window, events, renderer, audio and devices.
#pragma once

#include <string>

#include "engine/app/AppOptions.h"

namespace nb {

class Platform {
public:
    // Opens what the run needs: a window (or the offscreen surface for screenshots without a
    // display), the renderer (the null one when headless), audio (dummy when headless).
    static bool Init(const AppOptions& opts, std::string& error);
    // Turns window events into Input and app pause/resume/quit.
    static void PollEvents();
    static void Present();
    // Sleeps up to `seconds`, waking early when an event arrives (input, a window change).
    static void WaitForEvents(double seconds);
    // The display's refresh rate in Hz, 0 when unknown or headless.
    static double DisplayRefreshRate();
    // The last presented frame drew exactly what the one before it did.
    static bool FrameUnchanged();
    // Input arrived since the last call.
    static bool TakeInputSeen();
    static void RequestScreenshot(const std::string& path);
    static bool BuildDemo(const std::string& name, std::string& error);
    // `processExits`: the process ends next, so the audio device and the window (with its GL
    // context) are left for the exit to close.
    static void Shutdown(bool processExits = false);
};

}  // namespace nb
