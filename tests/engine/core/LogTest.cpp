/*
 * Checks what the log does when one of its listeners throws. Recorders registered on both sides of
 * the thrower show that a line still reaches everyone, that the error report follows the line that
 * caused it, and that later lines skip the thrower. The same steps run for a standard exception
 * and for a thrown value of another type.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"

using namespace nb;

namespace {

struct Recorder {
    std::vector<std::pair<LogType, std::string>> lines;
    int id = 0;
    // The callback captures this, so a Recorder must stay where it was built and must not be
    // copied; the destructor removes the callback before lines goes away.
    Recorder() {
        id = Debug::AddListener([this](LogType t, const std::string& m, const std::string&) {
            lines.push_back({t, m});
        });
    }
    ~Recorder() { Debug::RemoveListener(id); }
    bool Has(const std::string& part) const {
        for (auto& l : lines)
            if (l.second.find(part) != std::string::npos) return true;
        return false;
    }
};

// A throwing listener registered between two others: both neighbours get every line, the thrower
// is called once and never again, and its removal shows up as one error line naming the fault.
TEST(LogListeners, AThrowingListenerIsDroppedAndReportedWhileOthersKeepLogging) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        const char* reported;
    };
    const std::vector<Case> cases = {
        {"std exception", [] { throw std::runtime_error("listener broke"); }, "listener broke"},
        {"non-std value", [] { throw 42; }, "unknown exception"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Debug::SetEchoToStderr(false);
        Recorder before;
        int throwerCalls = 0;
        int thrower = Debug::AddListener([&](LogType, const std::string&, const std::string&) {
            ++throwerCalls;
            c.raise();
        });
        Recorder after;
        // The count is global and carries over between cases, so only its growth is checked.
        int errorsBefore = Debug::ErrorCount();

        Debug::Log("first");
        Debug::Log("second");
        Debug::SetEchoToStderr(true);

        EXPECT_EQ(throwerCalls, 1);
        for (const Recorder* r : {&before, &after}) {
            // The three lines are "first", the error report and "second". Had the report been sent
            // in the middle of delivery, the later recorder could have seen it before "first".
            ASSERT_EQ(r->lines.size(), 3u);
            EXPECT_EQ(r->lines[0].second, "first");
            EXPECT_EQ(r->lines[1].first, LogType::Error);
            EXPECT_TRUE(r->Has("log listener " + std::to_string(thrower)));
            EXPECT_TRUE(r->Has(c.reported));
            EXPECT_EQ(r->lines[2].second, "second");
        }
        EXPECT_EQ(Debug::ErrorCount(), errorsBefore + 1);
        Debug::RemoveListener(thrower);  // already gone: a no-op
    }
}

}  // namespace
