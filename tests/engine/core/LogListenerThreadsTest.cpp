#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

using namespace nb;

namespace {

// A listener whose owner dies right after RemoveListener: any call after the removal returned
// touches freed state. Threads log throughout while the main thread adds and removes.
TEST(LogListeners, NoCallAfterRemoveReturnsWhileOtherThreadsLog) {
    Debug::SetEchoToStderr(false);
    std::atomic<bool> stop{false};
    std::vector<std::thread> loggers;
    for (int t = 0; t < 3; ++t) {
        loggers.emplace_back([&stop] {
            while (!stop) Debug::Log("tick");
        });
    }
    int lateCalls = 0;
    for (int i = 0; i < 3000; ++i) {
        auto removed = std::make_shared<std::atomic<bool>>(false);
        auto late = std::make_shared<std::atomic<int>>(0);
        int id = Debug::AddListener([removed, late](LogType, const std::string&, const std::string&) {
            if (*removed) ++*late;
        });
        std::this_thread::yield();
        Debug::RemoveListener(id);
        *removed = true;
        // Anything still in flight would land here; give it a moment on some rounds.
        if (i % 100 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lateCalls += *late;
    }
    stop = true;
    for (auto& t : loggers) t.join();
    Debug::SetEchoToStderr(true);
    EXPECT_EQ(lateCalls, 0);
}

TEST(LogListeners, AListenerMayRemoveItselfAndLogWithoutDeadlock) {
    Debug::SetEchoToStderr(false);
    int calls = 0;
    int id = 0;
    id = Debug::AddListener([&](LogType, const std::string&, const std::string&) {
        ++calls;
        Debug::Log("from inside");  // not delivered back to this listener
        Debug::RemoveListener(id);
    });
    Debug::Log("one");
    Debug::Log("two");
    Debug::SetEchoToStderr(true);
    EXPECT_EQ(calls, 1);
}

}  // namespace
