/*
 * Turns the platform's notices into single pause and resume steps. Handle records each notice as a
 * flag in one shared State, then Apply compares the two flags with the pause already in force and
 * acts only on a change. Low memory takes a separate path that drops caches and leaves the pause
 * alone.
 */
#include "engine/app/AppLifecycle.h"

#include <vector>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/input/Touch.h"
#include "engine/nav/NavMesh.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/World.h"

namespace nb {

namespace {
struct State {
    bool focusLost = false;
    bool background = false;
    bool paused = false;
    bool audioWasPaused = false;
    int lowMemory = 0;
    std::vector<std::function<void()>> lowMemoryHandlers;
};
State& S() {
    static State s;
    return s;
}

void Apply() {
    State& s = S();
    bool want = s.focusLost || s.background;
    // A second notice for the same trip changes nothing: FocusLost pauses, then
    // WillEnterBackground finds want and paused both true and stops here.
    if (want == s.paused) return;
    s.paused = want;
    if (want) {
        if (auto f = Touch::primary()) Touch::FingerCancel(*f);
        // Read before the next line overwrites it, so sound the game had already paused stays
        // paused after the resume.
        s.audioWasPaused = AudioListener::pause;
        AudioListener::pause = true;
        World::Get().SendApplicationPause(true);
        PlayerPrefs::Save();  // after the game's own pause handlers have written what they keep
    } else {
        AudioListener::pause = s.audioWasPaused;
        World::Get().SendApplicationPause(false);
    }
}
}  // namespace

void AppLifecycle::Handle(AppEvent e) {
    State& s = S();
    switch (e) {
        case AppEvent::FocusLost:
            s.focusLost = true;
            break;
        case AppEvent::FocusGained:
            s.focusLost = false;
            break;
        case AppEvent::WillEnterBackground:
        case AppEvent::DidEnterBackground:
            s.background = true;
            break;
        case AppEvent::WillEnterForeground:
            break;  // not drawn yet: resume once it is in front
        case AppEvent::DidEnterForeground:
            // In front again. Focus normally follows; never wait on it, or a lost focus notice
            // would leave the game frozen.
            s.background = false;
            s.focusLost = false;
            break;
        case AppEvent::LowMemory: {
            ++s.lowMemory;
            Resources::ClearCache();
            NavMesh::ClearCache();
            for (auto& fn : s.lowMemoryHandlers) fn();
            Debug::LogWarning("low memory: dropped cached assets and navigation bakes");
            // Returns before Apply because neither pause flag changed.
            return;
        }
    }
    Apply();
}

bool AppLifecycle::paused() {
    return S().paused;
}
void AppLifecycle::AddLowMemoryHandler(std::function<void()> fn) {
    S().lowMemoryHandlers.push_back(std::move(fn));
}
int AppLifecycle::lowMemoryCount() {
    return S().lowMemory;
}
// Also forgets the handlers and the count, but sends no resume and leaves AudioListener::pause as
// it is.
void AppLifecycle::Reset() {
    S() = State{};
}

}  // namespace nb
