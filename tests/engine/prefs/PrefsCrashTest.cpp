#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/prefs/PrefsStore.h"

using namespace nb;

namespace {

// Writes keys k0, k1, ... (value i, then a string every third key so both kinds are in flight)
// and reports each i on the pipe only after its setter has returned.
[[noreturn]] void WriterChild(const std::string& dataDir, int reportFd) {
    PrefsStore store;
    store.Open(dataDir);
    for (int32_t i = 0;; ++i) {
        std::string key = "k" + std::to_string(i);
        bool ok = i % 3 == 2 ? store.SetString(key, "v" + std::to_string(i)) : store.SetInt(key, i);
        if (!ok) _exit(3);
        if (write(reportFd, &i, sizeof i) != sizeof i) _exit(4);
    }
}

TEST(PrefsCrashTest, KillDuringWritesLosesNoAcknowledgedWrite) {
    std::mt19937 rng(std::random_device{}());
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir dir;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            WriterChild(dir.Path(), fds[1]);
        }
        close(fds[1]);

        // Kill after a random number of acknowledgements, so the child dies somewhere inside a
        // later write (or between two).
        int killAfter = std::uniform_int_distribution<int>(20, 400)(rng);
        std::vector<int32_t> acked;
        int32_t i;
        while (static_cast<int>(acked.size()) < killAfter && read(fds[0], &i, sizeof i) == sizeof i) {
            acked.push_back(i);
        }
        kill(pid, SIGKILL);
        // Acknowledgements already in the pipe count too.
        while (read(fds[0], &i, sizeof i) == sizeof i) acked.push_back(i);
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, status " << status;
        ASSERT_GE(static_cast<int>(acked.size()), killAfter);

        std::vector<std::string> log;
        PrefsStore store;
        store.SetLog([&log](const std::string& line) { log.push_back(line); });
        store.Open(dir.Path());
        EXPECT_FALSE(store.InMemory());
        EXPECT_TRUE(log.empty()) << log.front();  // intact: nothing moved aside
        for (int32_t k : acked) {
            std::string key = "k" + std::to_string(k);
            if (k % 3 == 2) {
                ASSERT_EQ(store.GetString(key), "v" + std::to_string(k)) << key;
            } else {
                ASSERT_EQ(store.GetInt(key, -1), k) << key;
            }
        }
        // At most the one write in flight at the kill may have landed unacknowledged.
        EXPECT_LE(store.All().size(), acked.size() + 1);
    }
}

}  // namespace
