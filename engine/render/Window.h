// The game's one window: SDL2 with an OpenGL ES 3.0 context. With SDL_VIDEODRIVER=offscreen
// it is an EGL surfaceless context (no display needed). The app owns the event loop; it
// calls RefreshSize() on resize events (the renderer also calls it every frame).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace nb {

struct WindowDesc {
    std::string title = "Nightblade";
    int width = 540;  // logical size; the drawable may be larger on high-DPI screens
    int height = 960;
    bool resizable = true;
    bool vsync = true;
    bool hidden = false;
    // Draw into an offscreen EGL surface even where a display exists (headless runs). Without
    // a display the window is offscreen anyway. A video driver set in SDL_VIDEODRIVER wins.
    bool offscreen = false;
};

class Window {
public:
    // Creates the window and a current GL context; false with a reason in *error.
    static bool Open(const WindowDesc& desc, std::string* error = nullptr);
    static void Close();
    static bool isOpen();
    static void SwapBuffers();
    // Re-reads the drawable size into Screen::width/height; true when it changed.
    static bool RefreshSize();
    static int drawableWidth();
    static int drawableHeight();
    // The default framebuffer as RGBA, top row first (alpha forced opaque).
    static std::vector<uint8_t> ReadPixels();
    static bool SavePNG(const std::string& path);
    static SDL_Window* sdlWindow();
    static void* glContext();
    static const std::string& driverName();
};

// Writes RGBA rows (top row first) to a PNG file.
bool WritePNG(const std::string& path, int width, int height, const uint8_t* rgba);

}  // namespace nb
