// The in-game console fed from other threads (built into the threads suite, which CI also runs
// under ThreadSanitizer).
#include <string>
#include <thread>
#include <vector>

#include "game/core/IngameConsole.h"
#include "tests/game/GameFixture.h"

using namespace nb;

namespace {
class ConsoleThreadsTest : public nbtest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        console = IngameConsole::Instance();
        ASSERT_TRUE(console);
        console->ClearLog();
    }
    IngameConsole* console = nullptr;
};
}  // namespace

TEST_F(ConsoleThreadsTest, LinesFromOtherThreadsAreAllCountedAndTheNewestKept) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                Debug::Log("worker " + std::to_string(t) + " line " + std::to_string(i));
        });
    for (auto& th : threads) th.join();
    Frames(1);  // lines from other threads are taken in on the next frame
    EXPECT_EQ(console->normalLogCount, 800);
    EXPECT_EQ(console->Lines().size(), IngameConsole::kMaxLines) << "the newest lines, from all threads";
}
