/*
 * Keeps the window, its GL context and the drawable size in one process-wide state. Opening starts
 * video if needed, creates the window and then the context, and publishes the measured size to
 * Screen; a failure part way uses the same teardown as a normal close. Each swap also paces the
 * CPU against the GPU with a fence. Captures trust the cached size, so refresh it after a resize
 * before reading pixels.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <stb/stb_image_write.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/GLES.h"
#include "engine/render/Renderer.h"

namespace nb {

namespace {
// ownsVideo is set only when Open started SDL's video subsystem itself, so Close leaves one
// started elsewhere running. The driver name and size outlive Close.
struct State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int width = 0, height = 0;
    std::string driver;
    bool ownsVideo = false;
    // Fence after the last swap. A software GL queues every frame's binned scene until its
    // threads have drawn it, so an unpaced loop would otherwise hold dozens of frames in memory.
    GLsync lastFrame = nullptr;
};
State& S() {
    static State s;
    return s;
}
bool Fail(std::string* error, const std::string& msg) {
    if (error) *error = msg;
    Debug::LogError("Window: " + msg);
    return false;
}
}  // namespace

// A call while a window is already open succeeds at once and ignores desc.
bool Window::Open(const WindowDesc& desc, std::string* error) {
    State& s = S();
    if (s.window) return true;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        const bool haveDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
        // SDL reads this variable when video starts, so it has to be set before SDL_InitSubSystem.
        // With neither DISPLAY nor WAYLAND_DISPLAY set, a desc with offscreen false still gets the
        // offscreen driver.
        if ((desc.offscreen || !haveDisplay) && !std::getenv("SDL_VIDEODRIVER"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return Fail(error, std::string("video init failed: ") + SDL_GetError());
        s.ownsVideo = true;
    }
    s.driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // SDL applies these attributes when the window and context are created, so they must come
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (desc.hidden) flags |= SDL_WINDOW_HIDDEN;
    s.window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                desc.width, desc.height, flags);
    if (!s.window) {
        // The text is built before Close, whose own SDL calls could replace the error SDL_GetError
        // reports.
        std::string msg =
            std::string("cannot create a window (driver '") + s.driver + "'): " + SDL_GetError();
        Close();
        return Fail(error, msg);
    }
    s.context = SDL_GL_CreateContext(s.window);
    if (!s.context) {
        std::string msg = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
        Close();
        return Fail(error, msg);
    }
    SDL_GL_MakeCurrent(s.window, s.context);
    // Adaptive vsync first, plain vsync otherwise; never tear.
    if (desc.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!desc.vsync) SDL_GL_SetSwapInterval(0);
    // The requested size stands in until RefreshSize finds a positive one.
    s.width = desc.width;
    s.height = desc.height;
    RefreshSize();
    Debug::Log(std::string("Window: ") + std::to_string(s.width) + "x" + std::to_string(s.height) + " on '" +
               s.driver + "', " + reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return true;
}

void Window::Close() {
    State& s = S();
    // GL objects die with the context: the renderer must stop using their names first.
    if (Renderer::initialized() && !Renderer::headless()) Renderer::Shutdown();
    // Deleting a fence needs its context current; otherwise it goes with the context deleted next.
    if (s.lastFrame && s.context && SDL_GL_GetCurrentContext() == s.context) glDeleteSync(s.lastFrame);
    s.lastFrame = nullptr;
    if (s.context) SDL_GL_DeleteContext(s.context);
    if (s.window) SDL_DestroyWindow(s.window);
    s.context = nullptr;
    s.window = nullptr;
    if (s.ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    s.ownsVideo = false;
}

bool Window::isOpen() {
    return S().window != nullptr;
}

void Window::SwapBuffers() {
    State& s = S();
    if (!s.window) return;
    SDL_GL_SwapWindow(s.window);
    // At most one frame in flight behind the one just queued: wait until the previous frame is
    // drawn before the next is recorded. 1 s bounds the wait should a fence never signal.
    GLsync previous = s.lastFrame;
    // The new fence goes in before the wait on the older one: the third swap places fence 3, then
    // waits for fence 2, so frame 3 may still be drawing on return.
    s.lastFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (previous) {
        glClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000ull);
        glDeleteSync(previous);
    }
}

// Comparing with Screen too means a value changed there by other code is put back and reported as
// a change. When neither query gives a positive size, the old values stay.
bool Window::RefreshSize() {
    State& s = S();
    if (!s.window) return false;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(s.window, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetWindowSize(s.window, &w, &h);
    if (w <= 0 || h <= 0) return false;
    bool changed = w != s.width || h != s.height || Screen::width != w || Screen::height != h;
    s.width = w;
    s.height = h;
    Screen::width = w;
    Screen::height = h;
    return changed;
}

int Window::drawableWidth() {
    return S().width;
}
int Window::drawableHeight() {
    return S().height;
}

// Leaves framebuffer 0 bound and the pack alignment at 1. Capture before SwapBuffers, since a swap
// may leave the back buffer undefined.
std::vector<uint8_t> Window::ReadPixels() {
    State& s = S();
    std::vector<uint8_t> out;
    if (!s.window || s.width <= 0 || s.height <= 0) return out;
    size_t row = static_cast<size_t>(s.width) * 4;
    std::vector<uint8_t> gl(row * s.height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, gl.data());
    out.resize(gl.size());
    // With a height of 3, image row 0 takes GL row 2 and image row 2 takes GL row 0.
    for (int y = 0; y < s.height; ++y)  // GL rows run bottom-up; images top-down
        std::copy(gl.begin() + static_cast<long>(row * (s.height - 1 - y)),
                  gl.begin() + static_cast<long>(row * (s.height - y)),
                  out.begin() + static_cast<long>(row * y));
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
}

bool Window::SavePNG(const std::string& path) {
    auto px = ReadPixels();
    if (px.empty()) {
        Debug::LogError("Window: no window to save to '" + path + "'");
        return false;
    }
    return WritePNG(path, S().width, S().height, px.data());
}

bool WritePNG(const std::string& path, int width, int height, const uint8_t* rgba) {
    // The checks run first, so stb gets a non-null buffer and positive sizes; width * 4 is the
    // stride of tightly packed rows.
    if (!rgba || width <= 0 || height <= 0 ||
        !stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4)) {
        Debug::LogError("cannot write PNG '" + path + "'");
        return false;
    }
    return true;
}

SDL_Window* Window::sdlWindow() {
    return S().window;
}
void* Window::glContext() {
    return S().context;
}
const std::string& Window::driverName() {
    return S().driver;
}

}  // namespace nb
