#include "engine/app/Platform.h"

#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/app/AppLifecycle.h"
#include "engine/app/InputScript.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/device/DeviceSettings.h"
#include "engine/device/ScreenSleep.h"
#include "engine/device/SleepTimeout.h"
#include "engine/input/Input.h"
#include "engine/input/Touch.h"
#include "engine/prefs/DefaultDataDir.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDemo.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/scene/World.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/ServiceWorker.h"
#include "engine/ui/AdOverlay.h"
#include "engine/ui/UIQuery.h"
#include "engine/ui/UISystem.h"

namespace nb {

namespace {
bool gWindow = false;
bool gInputSeen = false;
std::string gPendingShot;

KeyCode MapKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_s:
            return KeyCode::S;
        case SDLK_c:
            return KeyCode::C;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_BACKQUOTE:
            return KeyCode::BackQuote;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_F1:
            return KeyCode::F1;
        default:
            return KeyCode::None;
    }
}

// A touch position (0..1 across the window, y down) in drawable pixels with y up.
Vector2 FingerToScreen(float x, float y) {
    return {x * Window::drawableWidth(), (1.0f - y) * Window::drawableHeight()};
}

// The lifecycle notice an SDL event type carries, if it is one.
std::optional<AppEvent> LifecycleEvent(Uint32 type) {
    switch (type) {
        case SDL_APP_WILLENTERBACKGROUND:
            return AppEvent::WillEnterBackground;
        case SDL_APP_DIDENTERBACKGROUND:
            return AppEvent::DidEnterBackground;
        case SDL_APP_WILLENTERFOREGROUND:
            return AppEvent::WillEnterForeground;
        case SDL_APP_DIDENTERFOREGROUND:
            return AppEvent::DidEnterForeground;
        case SDL_APP_LOWMEMORY:
            return AppEvent::LowMemory;
        default:
            return std::nullopt;
    }
}

// A phone may suspend or kill the app right after a background notice, before the main loop
// polls again, so SDL hands these notices to a watch the moment they happen. On the main
// thread (SDL sends did-enter-background from inside the event pump, just before it blocks)
// the pause runs there and then; from another thread it waits for the next poll.
SDL_threadID gMainThread = 0;
std::atomic<bool> gLifecycleSeen{false};
int LifecycleWatch(void*, SDL_Event* e) {
    std::optional<AppEvent> notice = LifecycleEvent(e->type);
    if (notice && SDL_ThreadID() == gMainThread) {
        AppLifecycle::Handle(*notice);
        gLifecycleSeen = true;
    }
    return 0;
}

// Window coordinates (logical points, y down) to drawable pixels with y up.
Vector2 ToScreen(int x, int y) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(Window::sdlWindow(), &ww, &wh);
    float sx = static_cast<float>(Window::drawableWidth()) / std::max(1, ww);
    float sy = static_cast<float>(Window::drawableHeight()) / std::max(1, wh);
    return {x * sx, Window::drawableHeight() - y * sy};
}
}  // namespace

bool Platform::Init(const AppOptions& opts, std::string& error) {
    std::string dataDir = opts.dataDir.empty() ? DefaultDataDir() : opts.dataDir;
    std::string settings = dataDir + "/settings.json";
    std::error_code ec;
    if (std::filesystem::exists(settings, ec)) DeviceSettings::Load(settings);
    ServiceSettings::Load(settings, dataDir);
    // Fixed-step runs replay the same way every time, so the stand-in services wait on the
    // engine's clock there rather than the wall's.
    if (opts.headless || opts.fixedDt > 0) ServiceWorker::InstallEngineClock();
    if (opts.headless) {
        DeviceSettings s = DeviceSettings::Current();
        s.openUrls = false;  // a headless run never opens a browser
        DeviceSettings::Set(s);
    }

    // A screenshot needs real drawing even in a headless run; with no display the window is
    // an offscreen EGL surface.
    // Touches drive the pointer through their own events; a mouse must not pose as a finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    bool needGL = !opts.headless || !opts.screenshot.empty();
    if (needGL) {
#if defined(__GLIBC__)
        // Images, their decodes and the GL driver's copies are megabytes each and mostly
        // short-lived. A fixed threshold keeps every block from 1 MiB up in its own mapping,
        // handed back on free; glibc's sliding one would move such blocks into the heap once
        // the first was freed, where freed space stays counted against the process.
        mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
        WindowDesc desc;
        desc.offscreen = opts.headless;
        desc.width = opts.width;
        desc.height = opts.height;
        desc.hidden = opts.headless;
        desc.vsync = !opts.headless;
        if (!Window::Open(desc, &error)) return false;
        gWindow = true;
        if (!Renderer::Init(false, &error)) return false;
        Texture::SetDecodePixels(true);
        SDL_StartTextInput();
        gMainThread = SDL_ThreadID();
        SDL_AddEventWatch(LifecycleWatch, nullptr);
    } else {
        Screen::width = opts.width * 2;  // a phone-sized surface for layout in headless runs
        Screen::height = opts.height * 2;
        if (!Renderer::Init(true, &error)) return false;
        Texture::SetDecodePixels(false);  // nothing is drawn
    }
    UISystem::Install();
    InputScript::SetClickHandler([](const std::string& path) {
        bool adPath = false;
        bool closed = AdOverlay::ClickPath(path, adPath);
        if (adPath) {
            if (!closed) Debug::LogWarning("click on '" + path + "' failed: no full-screen ad is showing");
            return closed;
        }
        auto r = UIQuery::Click(path);
        if (!r.ok) Debug::LogWarning("click on '" + path + "' failed: " + r.reason);
        return r.ok;
    });
    AudioInitOptions audio;
    if (opts.headless) audio.driver = "dummy";
    AudioSystem::Init(audio);
    ScreenSleep::SetSleepTimeout(SleepTimeout::NeverSleep);
    if (gWindow) ScreenSleep::Apply();

    InputScript::SetWorldToScreen([](Vector2 floor) -> std::optional<Vector2> {
        Camera* cam = Camera::main();
        if (!cam) return std::nullopt;
        Vector3 s = cam->WorldToScreenPoint({floor.x, 0.0f, floor.y});
        return Vector2{s.x, s.y};
    });
    return true;
}

namespace {
// Feeds a pointer, touch, key, text or window event to the engine; false for any other event.
bool HandleInputEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) AppLifecycle::Handle(AppEvent::FocusLost);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) AppLifecycle::Handle(AppEvent::FocusGained);
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Window::RefreshSize();
            return true;
        // Mouse events SDL makes up from a touch carry SDL_TOUCH_MOUSEID: the finger
        // events below already move the pointer, so they would count twice.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                Input::SetPointer(e.type == SDL_MOUSEBUTTONDOWN, ToScreen(e.button.x, e.button.y));
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) Input::MovePointer(ToScreen(e.motion.x, e.motion.y));
            return true;
        case SDL_FINGERDOWN:
            Touch::FingerDown(e.tfinger.fingerId, FingerToScreen(e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_FINGERMOTION:
            Touch::FingerMove(e.tfinger.fingerId, FingerToScreen(e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_FINGERUP:
            Touch::FingerUp(e.tfinger.fingerId, FingerToScreen(e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_KEYDOWN:
            if (!e.key.repeat) {
                KeyCode k = MapKey(e.key.keysym.sym);
                if (k != KeyCode::None) Input::PressKey(k);
            }
            return true;
        case SDL_KEYUP: {
            KeyCode k = MapKey(e.key.keysym.sym);
            if (k != KeyCode::None) Input::ReleaseKey(k);
            return true;
        }
        case SDL_TEXTINPUT:
            Input::TypeText(e.text.text);
            return true;
        default:
            return false;
    }
}
}  // namespace

void Platform::PollEvents() {
    if (!gWindow) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (std::optional<AppEvent> notice = LifecycleEvent(e.type)) {
            // Already handled by the watch when it ran on this thread (see LifecycleWatch).
            if (!gLifecycleSeen.exchange(false)) AppLifecycle::Handle(*notice);
        } else if (e.type == SDL_QUIT || e.type == SDL_APP_TERMINATING) {
            World::Get().RequestQuit();
        } else if (HandleInputEvent(e)) {
            gInputSeen = true;
        }
    }
}

void Platform::WaitForEvents(double seconds) {
    if (seconds <= 0) return;
    if (!gWindow) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        return;
    }
    SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(seconds * 1000.0)));
}

double Platform::DisplayRefreshRate() {
    if (!gWindow) return 0;
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(Window::sdlWindow());
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

bool Platform::FrameUnchanged() {
    return Renderer::lastFrameUnchanged();
}

bool Platform::TakeInputSeen() {
    bool seen = gInputSeen;
    gInputSeen = false;
    return seen;
}

void Platform::Present() {
    if (gWindow) Window::SwapBuffers();
}

void Platform::RequestScreenshot(const std::string& path) {
    if (!gWindow) {
        Debug::LogWarning("no drawing surface for the screenshot " + path);
        return;
    }
    Renderer::RequestScreenshot(path);
}

bool Platform::BuildDemo(const std::string& name, std::string& error) {
    if (name == "render") {
        BuildRenderDemoScene();
        World::Get().SetSceneName("RenderDemo");
        return true;
    }
    if (name == "ui") {
        auto p = Resources::Load<Prefab>("Prefabs/UI/Samples/SampleScreen");
        if (!p || !Instantiate(*p)) return error = "the sample screen could not be loaded", false;
        World::Get().SetSceneName("UIDemo");
        return true;
    }
    error = "unknown demo '" + name + "' (try: render, ui)";
    return false;
}

void Platform::Shutdown(bool processExits) {
    UISystem::Uninstall();
    InputScript::SetClickHandler(nullptr);
    InputScript::SetWorldToScreen(nullptr);
    if (processExits)
        AudioSystem::ShutdownForExit();
    else
        AudioSystem::Shutdown();
    Renderer::Shutdown();
    Texture::SetDecodePixels(true);
    if (gWindow) {
        SDL_DelEventWatch(LifecycleWatch, nullptr);
        // At exit the window and its GL context go with the process: destroying the context
        // first (the software driver joins and frees its threads) only delays quitting.
        if (!processExits) Window::Close();
    }
    gWindow = false;
}

}  // namespace nb
