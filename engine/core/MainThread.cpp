#include "engine/core/MainThread.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"

namespace nb {

namespace {

struct Queue {
    std::mutex lock;
    std::deque<std::function<void()>> actions;
    // Lets the main thread skip the lock on the (usual) frames where nothing waits.
    std::atomic<bool> empty{true};
};

Queue& Q() {
    static Queue* q = new Queue();  // never destroyed: workers may enqueue during teardown
    return *q;
}

std::atomic<std::thread::id>& MainId() {
    static std::atomic<std::thread::id> id{std::this_thread::get_id()};
    return id;
}

// Binds the main thread during static initialisation, before any worker can start.
[[maybe_unused]] const bool gBound = (MainId(), true);

}  // namespace

void MainThread::Enqueue(std::function<void()> action) {
    if (!action) return;
    Queue& q = Q();
    std::lock_guard<std::mutex> g(q.lock);
    q.actions.push_back(std::move(action));
    q.empty.store(false, std::memory_order_release);
}

size_t MainThread::RunQueued() {
    Check("MainThread::RunQueued");
    Queue& q = Q();
    if (q.empty.load(std::memory_order_acquire)) return 0;
    size_t ran = 0;
    while (true) {
        std::function<void()> action;
        {
            std::lock_guard<std::mutex> g(q.lock);
            if (q.actions.empty()) {
                q.empty.store(true, std::memory_order_release);
                break;
            }
            action = std::move(q.actions.front());
            q.actions.pop_front();
        }
        ++ran;
        try {
            action();
        } catch (const std::exception& e) {
            Debug::LogException(e, "main-thread action");
        } catch (...) {
            Debug::LogUnknownException("main-thread action");
        }
    }
    return ran;
}

size_t MainThread::pendingCount() {
    Queue& q = Q();
    std::lock_guard<std::mutex> g(q.lock);
    return q.actions.size();
}

void MainThread::Clear() {
    Queue& q = Q();
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> g(q.lock);
        dropped.swap(q.actions);
        q.empty.store(true, std::memory_order_release);
    }
    // Destroyed outside the lock: an action's captures may enqueue from their destructors.
}

std::thread::id MainThread::id() {
    return MainId().load(std::memory_order_acquire);
}

void MainThread::Rebind(std::thread::id main) {
    MainId().store(main, std::memory_order_release);
    generation_.fetch_add(1, std::memory_order_acq_rel);
}

bool MainThread::Recheck() {
    // The generation is read first: a Rebind in between leaves this answer marked stale.
    const uint32_t generation = generation_.load(std::memory_order_acquire);
    isMain_ = std::this_thread::get_id() == id();
    checkedAt_ = generation;
    return isMain_;
}

void MainThread::Fail(const char* what) {
    throw std::logic_error(std::string(what) +
                           " was called off the main thread; hand the work to MainThread::Enqueue");
}

}  // namespace nb
