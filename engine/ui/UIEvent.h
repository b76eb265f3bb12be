// An event that screens and buttons expose (onClick, onValueChanged): a list of listeners
// called in the order they were added. Invoke works on a copy of the list, so listeners
// may add or remove listeners (their own included) while it runs. Exceptions pass to the
// caller; the event system wraps every pointer event it delivers.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace nb {

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener fn) {
        listeners_.push_back({nextId_, std::move(fn)});
        return nextId_++;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    void Invoke(Args... args) const {
        std::vector<Entry> copy = listeners_;
        for (const Entry& e : copy)
            if (e.fn) e.fn(args...);
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

}  // namespace nb
