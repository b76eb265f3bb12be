// The engine's main thread and the queue that carries work onto it.
//
// Worker threads (ad and analytics services, pings) never touch scene objects; they hand a
// parameterless action to Enqueue, and the frame loop runs every queued action on the main
// thread right after the LateUpdate phase, oldest first. Actions from one producer thread keep
// their order; an action queued while the queue is being run (by an action, or by another
// thread meanwhile) runs in the same pass. Producers never wait for a pass to finish: the lock
// covers taking one action, not running it.
//
// The main thread is the thread that loaded the engine (static initialisation); Rebind moves it
// (a test that drives frames from another thread).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>

namespace nb {

class MainThread {
public:
    // Any thread. A null action is dropped.
    static void Enqueue(std::function<void()> action);
    // Main thread: runs every queued action. An action that throws is logged and the next one
    // runs. Returns how many actions ran.
    static size_t RunQueued();
    // Actions waiting (any thread; a snapshot).
    static size_t pendingCount();
    // Drops whatever waits (World::Reset, so a test does not inherit another's actions).
    static void Clear();

    // Each thread remembers its answer until the next Rebind: the event bus asks on every
    // dispatch.
    static bool IsMainThread() {
        if (checkedAt_ == generation_.load(std::memory_order_acquire)) return isMain_;
        return Recheck();
    }
    static std::thread::id id();
    static void Rebind(std::thread::id main = std::this_thread::get_id());
    // Throws std::logic_error naming `what` when called off the main thread: scene and event
    // bus state is main-thread only, and a worker must go through Enqueue instead.
    static void Check(const char* what) {
        if (!IsMainThread()) Fail(what);
    }

private:
    [[noreturn]] static void Fail(const char* what);
    static bool Recheck();

    static inline std::atomic<uint32_t> generation_{1};  // bumped by Rebind
    static constinit inline thread_local uint32_t checkedAt_ = 0;
    static constinit inline thread_local bool isMain_ = false;
};

}  // namespace nb
