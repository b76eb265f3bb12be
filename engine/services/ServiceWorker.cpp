/*
 * Runs timed jobs on one thread per worker, measured on either the wall clock or an engine clock
 * that the main thread moves. Post queues a job under its absolute due time, Loop takes the
 * earliest due one and runs it unlocked, and Drain waits until nothing due is left. A global
 * registry lists the live workers so that AdvanceEngineClock can move the shared time and then
 * drain those with due work. Each worker's lock_ guards its queue and flags, while the clock state
 * is atomic because all threads read it.
 */
#include "engine/services/ServiceWorker.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"

namespace nb {

namespace {
std::atomic<bool> gEngineClock{false};
std::atomic<double> gEngineNow{0.0};

struct Registry {
    std::mutex lock;
    std::vector<ServiceWorker*> workers;
};
// Never deleted, so a worker destroyed during static destruction can still unregister itself.
Registry& Workers() {
    static Registry* r = new Registry();
    return *r;
}

// The steady clock does not jump when the system time is changed, so delays keep their length.
double WallNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

double ServiceWorker::Now() {
    return gEngineClock ? gEngineNow.load() : WallNow();
}

void ServiceWorker::UseEngineClock(bool on) {
    // The time is set before the switch, so a worker that sees the engine clock in use does not
    // read a stale time from it. Jobs already queued keep the due times they got on the previous
    // clock.
    if (on) gEngineNow = Time::unscaledTime;
    gEngineClock = on;
}

bool ServiceWorker::usingEngineClock() {
    return gEngineClock;
}

void ServiceWorker::AdvanceEngineClock(double unscaledNow) {
    gEngineNow = unscaledNow;
    // Drains from a copy, so the registry lock is not held while jobs run; a job that creates a
    // worker would otherwise block on it.
    std::vector<ServiceWorker*> all;
    {
        std::lock_guard<std::mutex> g(Workers().lock);
        all = Workers().workers;
    }
    // A job may post to another worker (a closed ad reports on its network's thread), so
    // settle until no worker has anything due. Workers with nothing due are left asleep:
    // waking every thread every frame costs more than the rest of a headless frame.
    for (int pass = 0; pass < 4; ++pass) {
        bool any = false;
        for (ServiceWorker* w : all) {
            if (!w->HasDueWork(unscaledNow)) continue;
            any = true;
            w->Drain(0);
        }
        if (!any) break;
    }
}

bool ServiceWorker::HasDueWork(double now) {
    std::lock_guard<std::mutex> g(lock_);
    // A running job counts as work because it may still post to other workers before it ends.
    return running_ || (!jobs_.empty() && jobs_.begin()->first.first <= now);
}

void ServiceWorker::InstallEngineClock() {
    static bool installed = false;
    if (!installed) {
        installed = true;
        World::Get().AddSystem(
            Phase::Input, SystemOrder::kServiceClock, "service clock",
            [] {
                if (gEngineClock) AdvanceEngineClock(Time::unscaledTime);
            },
            SystemLife::Service);
    }
    UseEngineClock(true);
}

ServiceWorker::ServiceWorker(std::string name) : name_(std::move(name)) {
    // Started in the body, when every member is already initialised, because Loop uses them at
    // once.
    thread_ = std::thread([this] { Loop(); });
    std::lock_guard<std::mutex> g(Workers().lock);
    Workers().workers.push_back(this);
}

// Unregisters first so later clock advances skip this worker, then stops the loop. The join waits
// for a job in progress, so a job must not destroy its own worker.
ServiceWorker::~ServiceWorker() {
    {
        std::lock_guard<std::mutex> g(Workers().lock);
        auto& v = Workers().workers;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    {
        std::lock_guard<std::mutex> g(lock_);
        stop_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void ServiceWorker::Post(int delayMs, std::function<void()> job) {
    if (!job) return;
    {
        std::lock_guard<std::mutex> g(lock_);
        double at = Now() + std::max(0, delayMs) / 1000.0;
        // The sequence number breaks ties between equal due times. A 250 ms delay posted at 10.0 s
        // gets the key (10.25, n); a negative delay counts as 0.
        jobs_.emplace(std::make_pair(at, nextSeq_++), std::move(job));
    }
    wake_.notify_all();
}

void ServiceWorker::Cancel() {
    std::lock_guard<std::mutex> g(lock_);
    jobs_.clear();
    // Wakes any Drain, whose condition may hold now that the queue is empty.
    idle_.notify_all();
}

// The horizon is fixed on entry: at 10.0 s, Drain(500) covers jobs due up to 10.5 s, including
// those posted while it waits. It does not move the engine clock itself, and a job must not drain
// its own worker, since running_ stays true until that job returns.
void ServiceWorker::Drain(int horizonMs) {
    double horizon = Now() + horizonMs / 1000.0;
    std::unique_lock<std::mutex> g(lock_);
    wake_.notify_all();
    idle_.wait(g, [&] { return !running_ && (jobs_.empty() || jobs_.begin()->first.first > horizon); });
}

void ServiceWorker::Loop() {
    std::unique_lock<std::mutex> g(lock_);
    while (!stop_) {
        double now = Now();
        if (jobs_.empty() || jobs_.begin()->first.first > now) {
            idle_.notify_all();  // a Drain may be satisfied now
            if (jobs_.empty() || gEngineClock) {
                // The engine clock moves only when the main thread says so; poll now and then in
                // case the clock was switched meanwhile.
                wake_.wait_for(g, std::chrono::milliseconds(50));
            } else {
                double wait = jobs_.begin()->first.first - now;
                // Sleeps at most 50 ms even if the job is due in 300 ms, so a switch to the engine
                // clock is noticed soon.
                wake_.wait_for(g, std::chrono::duration<double>(std::min(wait, 0.05)));
            }
            continue;
        }
        auto job = std::move(jobs_.begin()->second);
        jobs_.erase(jobs_.begin());
        // Set before unlocking; otherwise a Drain could see an empty queue and return while this
        // job has yet to run.
        running_ = true;
        // The job runs without the lock so that it can call Post or Cancel on this same worker.
        g.unlock();
        // An exception leaving the thread function would terminate the process, so it is logged
        // and the loop goes on.
        try {
            job();
        } catch (const std::exception& e) {
            Debug::LogException(e, name_ + " worker");
        } catch (...) {
            Debug::LogUnknownException(name_ + " worker");
        }
        g.lock();
        running_ = false;
    }
}

}  // namespace nb
