#include "engine/services/ServiceWorker.h"

#include "engine/core/Log.h"

namespace nb {

ServiceWorker::ServiceWorker(std::string name) : name_(std::move(name)) {
    thread_ = std::thread([this] { Loop(); });
}

ServiceWorker::~ServiceWorker() {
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
        auto at = Clock::now() + std::chrono::milliseconds(delayMs < 0 ? 0 : delayMs);
        jobs_.emplace(std::make_pair(at, nextSeq_++), std::move(job));
    }
    wake_.notify_all();
}

void ServiceWorker::Cancel() {
    std::lock_guard<std::mutex> g(lock_);
    jobs_.clear();
    idle_.notify_all();
}

void ServiceWorker::Drain(int horizonMs) {
    auto horizon = Clock::now() + std::chrono::milliseconds(horizonMs);
    std::unique_lock<std::mutex> g(lock_);
    idle_.wait(g, [&] { return !running_ && (jobs_.empty() || jobs_.begin()->first.first > horizon); });
}

void ServiceWorker::Loop() {
    std::unique_lock<std::mutex> g(lock_);
    while (!stop_) {
        if (jobs_.empty()) {
            idle_.notify_all();
            wake_.wait(g);
            continue;
        }
        auto due = jobs_.begin()->first.first;
        if (due > Clock::now()) {
            idle_.notify_all();  // a Drain with a short horizon may be satisfied now
            wake_.wait_until(g, due);
            continue;
        }
        auto job = std::move(jobs_.begin()->second);
        jobs_.erase(jobs_.begin());
        running_ = true;
        g.unlock();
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
