/*
 * Checks the data folder that DefaultDataDir derives from XDG_DATA_HOME and HOME, with both
 * variables put back after each case.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/prefs/DefaultDataDir.h"

using namespace nb;

namespace {

// Sets or clears an environment variable for one scope.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        // Copied, since the setenv or unsetenv below can invalidate the pointer from getenv.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvVar() {
        // No old_ means the variable was unset, which is not the same as set to empty text.
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// An unset, empty or relative XDG_DATA_HOME falls back to HOME, and a slash ending HOME is not
// doubled.
TEST(DefaultDataDirTest, FollowsTheXdgRules) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data/xdg", "/home/p", "/data/xdg/nightblade"},
        {nullptr, "/home/p", "/home/p/.local/share/nightblade"},
        {"", "/home/p/", "/home/p/.local/share/nightblade"},
        {"relative/dir", "/home/p", "/home/p/.local/share/nightblade"},
        {nullptr, "/", "/.local/share/nightblade"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(DefaultDataDir(), c.expected);
    }
}

}  // namespace
