/*
 * Keeps a list of listeners under increasing ids and calls them in the order they were added when
 * the active scene changes.
 */
#include "engine/scene/SceneEvents.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/MainThread.h"
#include "engine/scene/World.h"

namespace nb {

namespace {
struct Entry {
    int id;
    SceneEvents::Listener fn;
};
std::vector<Entry>& Listeners() {
    static std::vector<Entry> list;
    return list;
}
int gNextId = 1;
}  // namespace

int SceneEvents::AddActiveSceneChanged(Listener fn) {
    MainThread::Check("SceneEvents::AddActiveSceneChanged");
    Listeners().push_back({gNextId, std::move(fn)});
    return gNextId++;
}

void SceneEvents::RemoveActiveSceneChanged(int id) {
    std::erase_if(Listeners(), [id](const Entry& e) { return e.id == id; });
}

void SceneEvents::NotifyActiveSceneChanged(const std::string& previous, const std::string& next) {
    // A listener may change the list during the loop, which would invalidate its iterators. One
    // added meanwhile waits for the next notification; one removed meanwhile is still in the copy,
    // so the check below skips it.
    std::vector<Entry> copy = Listeners();
    for (const Entry& e : copy) {
        bool stillListening =
            std::any_of(Listeners().begin(), Listeners().end(), [&](const Entry& l) { return l.id == e.id; });
        if (stillListening && e.fn)
            World::Safe(nullptr, "active scene changed", [&] { e.fn(previous, next); });
    }
}

}  // namespace nb
