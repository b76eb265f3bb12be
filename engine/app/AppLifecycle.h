// The app's place on the device: in front and focused, or paused (focus lost, or sent to the
// background). A phone sends both a focus change and background/foreground notices, in either
// order; the game sees exactly one pause when the first of them arrives and one resume when
// the app is back in front. While paused, time stands still and nothing is drawn; the pointer
// is lifted (the system cancels any finger on the glass), audio holds, and the store is synced
// at once, because a backgrounded app can be killed without another word.
#pragma once

#include <functional>

namespace nb {

enum class AppEvent {
    FocusLost,
    FocusGained,
    WillEnterBackground,
    DidEnterBackground,
    WillEnterForeground,
    DidEnterForeground,
    LowMemory,
};

class AppLifecycle {
public:
    static void Handle(AppEvent e);
    static bool paused();
    // Drops what can be rebuilt on demand (loaded assets no object holds, baked navigation
    // meshes, and whatever was added here) when the system runs short of memory.
    static void AddLowMemoryHandler(std::function<void()> fn);
    static int lowMemoryCount();
    static void Reset();
};

}  // namespace nb
