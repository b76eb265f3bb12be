#include "engine/app/Platform.h"

#include <SDL.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace nb {

namespace {
bool gHeadless = true;
}

bool Platform::Init(const AppOptions& opts, std::string& error) {
    gHeadless = opts.headless;
    if (!opts.headless) {
        error = "the window is not available in this build yet; use --headless";
        return false;
    }
    if (!Renderer::Init(true, &error)) return false;
    AudioInitOptions audio;
    audio.driver = "dummy";
    AudioSystem::Init(audio);
    return true;
}

void Platform::PollEvents() {}
void Platform::Present() {}

void Platform::RequestScreenshot(const std::string& path) {
    if (gHeadless) {
        Debug::LogWarning("no screenshot in a headless run without a drawing surface: " + path);
        return;
    }
    Renderer::RequestScreenshot(path);
}

bool Platform::BuildDemo(const std::string& name, std::string& error) {
    error = "unknown demo '" + name + "'";
    return false;
}

void Platform::Shutdown() {
    AudioSystem::Shutdown();
    Renderer::Shutdown();
}

}  // namespace nb
