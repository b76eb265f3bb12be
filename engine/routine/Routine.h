// Routines: C++20 coroutines owned by a behaviour and resumed by the frame loop.
//
//   Routine IEBlink() {
//       for (int i = 0; i < 3; ++i) { Toggle(); co_await WaitForSeconds{0.2f}; }
//   }
//   StartRoutine(IEBlink());
//
// A routine runs at once up to its first wait. It stops when it returns, when it is
// stopped, or when its owner's object is deactivated or destroyed (its frame is then
// freed without being resumed, so it never outlives its owner).
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace nb {

class Behaviour;
struct ObjectHandle;

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Routine {
public:
    enum class Wait { None, NextFrame, Seconds, Realtime, EndOfFrame, Until, Child };
    struct promise_type {
        Wait wait = Wait::None;
        double until = 0;
        int64_t waitFrame = 0;
        std::function<bool()> predicate;
        uint64_t child = 0;
        std::exception_ptr error;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() { return std::exchange(h_, {}); }
    bool valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine inside another runs it as a child with the same owner; the
    // parent resumes when the child has finished.
    bool await_ready() const noexcept { return !h_; }
    void await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle h_;
};

namespace routine_detail {
void MarkWait(Routine::Handle h, Routine::Wait w, double until);
}

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { routine_detail::MarkWait(h, Routine::Wait::NextFrame, 0); }
    void await_resume() const noexcept {}
};
// Seconds of game time (follows the time scale).
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
// Seconds of real time (ignores the time scale).
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { routine_detail::MarkWait(h, Routine::Wait::EndOfFrame, 0); }
    void await_resume() const noexcept {}
};
// Resumes on the first frame (checked with the next-frame routines) when the predicate holds.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Routine::Handle h) const {
        h.promise().predicate = predicate;
        routine_detail::MarkWait(h, Routine::Wait::Until, 0);
    }
    void await_resume() const noexcept {}
};

class RoutineScheduler {
public:
    RoutineHandle Start(Behaviour* owner, Routine routine);
    void Stop(RoutineHandle h);
    void StopAll(const Behaviour* owner);
    bool IsRunning(RoutineHandle h) const;
    // Resumes the routines whose wait is over; endOfFrame selects WaitForEndOfFrame ones.
    void Tick(bool endOfFrame);
    void Clear();
    size_t count() const;

private:
    struct Entry {
        uint64_t id;
        Routine::Handle h;
        std::weak_ptr<ObjectHandle> owner;
        const Behaviour* behaviour;
        uint64_t parent = 0;
        bool done = false;
        bool running = false;
        bool stopRequested = false;
    };
    void Step(Entry& e);
    void Finish(Entry& e);
    Entry* FindEntry(uint64_t id);
    void Sweep();
    std::vector<std::unique_ptr<Entry>> entries_;
    uint64_t nextId_ = 1;
    int tickDepth_ = 0;
    friend class Routine;
};

}  // namespace nb
