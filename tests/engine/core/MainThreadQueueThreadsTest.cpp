/*
 * Checks the queue that lets other threads hand work to the main thread. Enqueue may be called
 * from any thread, but the actions run inside World's Frame, after LateUpdate and in arrival
 * order. The fixture resets the world around each test and collects error and exception lines in
 * errors. Scene changes made directly from a worker are refused with an exception instead of being
 * queued.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"

using namespace nb;

namespace {

class MainThreadQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        Debug::SetEchoToStderr(false);
        logId_ = Debug::AddListener([this](LogType t, const std::string& m, const std::string&) {
            if (t == LogType::Exception || t == LogType::Error) errors.push_back(m);
        });
    }
    void TearDown() override {
        // Also drops actions still queued, whose captured references point at locals of a test
        // that has ended.
        World::Reset();
        Debug::RemoveListener(logId_);
        Debug::SetEchoToStderr(true);
    }
    std::vector<std::string> errors;
    int logId_ = 0;
};

// Records the frame phase in which queued actions become visible.
class LateProbe : public Behaviour {
    NB_COMPONENT(LateProbe)
public:
    // Both pointers are borrowed from the test and used unchecked, so they must be set before the
    // first frame runs.
    std::vector<int>* seen = nullptr;
    int* counter = nullptr;
    void LateUpdate() override { seen->push_back(*counter); }
};
// Registers the component type during static initialisation, before any test runs. Nothing reads
// the flag itself.
[[maybe_unused]] const bool kLateProbeRegistered = nb::ComponentRegistry::Add<LateProbe>();

TEST_F(MainThreadQueueTest, EightProducersEachRunOnceInTheirOwnOrder) {
    constexpr int kProducers = 8;
    constexpr int kPerProducer = 2000;
    std::vector<std::vector<int>> seen(kProducers);  // touched on the main thread only
    std::atomic<int> started{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&, p] {
            started.fetch_add(1);
            for (int i = 0; i < kPerProducer; ++i) {
                MainThread::Enqueue([&seen, p, i] {
                    EXPECT_TRUE(MainThread::IsMainThread());
                    seen[p].push_back(i);
                });
            }
        });
    // Frames run while the producers are still queueing.
    int frames = 0;
    // Reads seen without a lock, which is fine because the actions that fill it run on this same
    // thread, inside Frame.
    auto total = [&] {
        size_t n = 0;
        for (auto& s : seen) n += s.size();
        return n;
    };
    // Waits for all 16000 actions. The frame cap keeps a lost action from hanging the test.
    while (total() < size_t(kProducers) * kPerProducer && frames < 100000) {
        World::Get().Frame(0.016f);
        ++frames;
        if (started.load() == kProducers && frames % 64 == 0) std::this_thread::yield();
    }
    for (auto& t : producers) t.join();
    // After the joins nothing more can be queued, so one last frame drains what is left. An action
    // run twice would then show as a wrong size.
    World::Get().Frame(0.016f);
    for (int p = 0; p < kProducers; ++p) {
        ASSERT_EQ(seen[p].size(), size_t(kPerProducer)) << "producer " << p;
        for (int i = 0; i < kPerProducer; ++i) ASSERT_EQ(seen[p][i], i) << "producer " << p;
    }
    EXPECT_EQ(MainThread::pendingCount(), 0u);
}

TEST_F(MainThreadQueueTest, ActionsQueuedFromAWorkerRunAfterLateUpdateOfTheNextFrame) {
    std::vector<int> seen;
    int counter = 0;
    GameObject* go = World::Get().CreateObject("probe");
    auto* probe = go->AddComponent<LateProbe>();
    probe->seen = &seen;
    probe->counter = &counter;
    World::Get().Frame(0.016f);  // Start
    std::thread([&] {
        MainThread::Enqueue([&] { counter = 1; });
        // The arithmetic exposes the order: 1 and then 1 * 10 + 2 gives 12, while the reverse
        // order would end at 1.
        MainThread::Enqueue([&] { counter = counter * 10 + 2; });
    }).join();
    EXPECT_EQ(counter, 0) << "nothing runs outside a frame";
    World::Get().Frame(0.016f);
    EXPECT_EQ(counter, 12) << "arrival order";
    // One entry per frame: the first comes from the frame before the worker ran.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], 0) << "LateUpdate of the frame runs before the queued actions";
}

TEST_F(MainThreadQueueTest, AThrowingActionIsLoggedAndTheNextStillRuns) {
    bool ran = false;
    int nested = 0;
    MainThread::Enqueue([] { throw std::runtime_error("boom"); });
    MainThread::Enqueue([&] {
        ran = true;
        MainThread::Enqueue([&] { ++nested; });  // queued during the pass: runs in the same pass
    });
    // An empty action is tolerated without an error line, so "boom" stays the only entry in
    // errors.
    MainThread::Enqueue(nullptr);
    World::Get().Frame(0.016f);
    EXPECT_TRUE(ran);
    EXPECT_EQ(nested, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

TEST_F(MainThreadQueueTest, SceneMutatorsRefuseOtherThreadsWithAClearError) {
    GameObject* go = World::Get().CreateObject("kept");
    std::string createError, destroyError;
    std::thread([&] {
        // The exceptions are caught inside the worker because one that left the thread function
        // would terminate the program. Separate try blocks let the second call run after the first
        // has thrown.
        try {
            World::Get().CreateObject("from a worker");
        } catch (const std::logic_error& e) {
            createError = e.what();
        }
        try {
            World::Get().Destroy(go);
        } catch (const std::logic_error& e) {
            destroyError = e.what();
        }
    }).join();
    EXPECT_NE(createError.find("World::CreateObject was called off the main thread"), std::string::npos)
        << createError;
    EXPECT_NE(destroyError.find("World::Destroy"), std::string::npos) << destroyError;
    // The refusal comes before any change, so the object is not even marked for destruction.
    EXPECT_FALSE(go->destroyRequested());
}

TEST_F(MainThreadQueueTest, ResetDropsWhatWaits) {
    bool ran = false;
    MainThread::Enqueue([&] { ran = true; });
    World::Reset();
    World::Get().Frame(0.016f);
    EXPECT_FALSE(ran);
}

}  // namespace
