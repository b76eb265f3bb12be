/*
 * Checks on-screen toasts by stepping the world through fixed frames and reading back the current
 * toast, its remaining time and the queue. Show and Frame act on shared global state, so the
 * fixture resets the world around each test.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/device/Toast.h"
#include "engine/scene/World.h"
#include "tests/engine/LogCapture.h"

using namespace nb;

class ToastTest : public ::testing::Test {
protected:
    void SetUp() override { World::Reset(); }
    void TearDown() override { World::Reset(); }
    static void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) World::Get().Frame(dt);
    }
};

TEST_F(ToastTest, LengthsExpireOnTheUnscaledClock) {
    struct Case {
        ToastLength length;
        // Short lasts 2.0 s and Long 3.5 s, so after 19 or 34 frames one 0.1 s frame is left.
        int framesUp;  // 0.1 s frames the toast is still shown after
    } cases[] = {{ToastLength::Short, 19}, {ToastLength::Long, 34}};
    for (const Case& c : cases) {
        Time::timeScale = 0;  // game paused: toasts still go away
        // Made anew for each case, so the count of 1 covers this Show alone.
        LogCapture log;
        Toast::Show("Sorry, No Internet Connection!", c.length);
        EXPECT_EQ(log.Count("Sorry, No Internet Connection!"), 1);
        Frames(c.framesUp, 0.1f);
        auto cur = Toast::Current();
        ASSERT_TRUE(cur.has_value());
        EXPECT_EQ(cur->text, "Sorry, No Internet Connection!");
        EXPECT_NEAR(cur->remaining, 0.1f, 1e-3f);
        Frames(1, 0.1f);
        EXPECT_FALSE(Toast::Current().has_value());
    }
}

TEST_F(ToastTest, ToastsShowOneAfterAnotherAndFade) {
    Toast::Show("first", ToastLength::Short);
    Toast::Show("second", ToastLength::Long);
    EXPECT_EQ(Toast::Current()->text, "first");
    EXPECT_EQ(Toast::Current()->alpha(), 0.0f) << "fades in";
    // The toast on screen is not counted, only those waiting behind it.
    EXPECT_EQ(Toast::queuedCount(), 1);
    Frames(1, 1.0f);
    EXPECT_EQ(Toast::Current()->alpha(), 1.0f);
    Frames(1, 1.5f);  // one long frame ends the first and eats 0.5 s of the second
    ASSERT_TRUE(Toast::Current().has_value());
    EXPECT_EQ(Toast::Current()->text, "second");
    // 3.5 s less the 0.5 s carried over.
    EXPECT_NEAR(Toast::Current()->remaining, 3.0f, 1e-4f);
    EXPECT_EQ(Toast::queuedCount(), 0);
    // A reset also drops a toast still being shown.
    World::Reset();
    EXPECT_FALSE(Toast::Current().has_value());
}
