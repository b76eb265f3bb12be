// Listeners told when a scene has been loaded and become the active one (the main-thread
// notification that persistent objects use to react to a scene change).
#pragma once

#include <functional>
#include <string>

namespace nb {

class SceneEvents {
public:
    // `previous` is the scene that was active before the load (empty for the first one).
    using Listener = std::function<void(const std::string& previous, const std::string& next)>;

    // Returns an id for RemoveActiveSceneChanged. Main thread only.
    static int AddActiveSceneChanged(Listener fn);
    static void RemoveActiveSceneChanged(int id);
    // Called by the world once a scene's objects are all created. Listeners may add or
    // remove listeners while it runs; an exception ends that listener only.
    static void NotifyActiveSceneChanged(const std::string& previous, const std::string& next);
};

}  // namespace nb
