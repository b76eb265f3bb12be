// One background thread that runs timed jobs in due order: the stand-in SDKs deliver their
// callbacks from here, as the real ones do from their own threads. Jobs due at the same moment
// run in the order they were posted. The destructor drops what has not run and joins.
//
// Delays run on the wall clock, or, with UseEngineClock, on the engine's unscaled clock: then
// a job is due once the main thread has advanced that clock past it, and AdvanceEngineClock
// waits until every worker has run what is due. Headless runs and tests use it, so a scripted
// run sees every latency at the same frame each time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace nb {

class ServiceWorker {
public:
    explicit ServiceWorker(std::string name);
    ~ServiceWorker();
    ServiceWorker(const ServiceWorker&) = delete;
    ServiceWorker& operator=(const ServiceWorker&) = delete;

    // Any thread; `delayMs` of wall-clock time from now (0: as soon as the worker is free).
    void Post(int delayMs, std::function<void()> job);
    // Drops every job that has not started; a running one finishes.
    void Cancel();
    // Blocks until every job due within `horizonMs` has run (tests use it to settle latency).
    void Drain(int horizonMs = 0);
    const std::string& name() const { return name_; }

    static void UseEngineClock(bool on);
    static bool usingEngineClock();
    // Main thread: `unscaledNow` in seconds (Time::unscaledTime).
    static void AdvanceEngineClock(double unscaledNow);
    // Adds a frame system that advances the engine clock every frame, and switches it on.
    static void InstallEngineClock();

private:
    void Loop();
    bool HasDueWork(double now);  // a job is running or due at `now`
    static double Now();          // seconds on the clock in use

    std::string name_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::multimap<std::pair<double, uint64_t>, std::function<void()>> jobs_;
    uint64_t nextSeq_ = 0;
    bool running_ = false;  // a job is being run
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace nb
