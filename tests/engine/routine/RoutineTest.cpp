/*
 * Drives coroutine routines through world frames and checks when each kind of wait resumes and
 * what ends a routine early. Runner's routines append to `steps` as they pass their waits, so a
 * test reads progress from that list. StartRoutine runs a routine up to its first wait before it
 * returns, which is why some steps are there before a frame has run.
 */
#include "engine/core/Time.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/SceneTestUtil.h"

using namespace nb;

namespace {

class Runner : public Behaviour {
    NB_COMPONENT(Runner)
public:
    std::vector<std::string> steps;
    Routine IESeconds() {
        steps.push_back("begin");
        co_await WaitForSeconds{0.5f};
        steps.push_back("after 0.5");
        co_await NextFrame{};
        steps.push_back("next frame");
        co_await WaitForEndOfFrame{};
        steps.push_back("end of frame");
    }
    // Has no end of its own, so a test can tell that something else ended it.
    Routine IEForever() {
        for (;;) {
            steps.push_back("tick");
            co_await NextFrame{};
        }
    }
    Routine IEChild() {
        steps.push_back("child");
        co_await WaitForSeconds{0.1f};
        steps.push_back("child done");
    }
    Routine IEParent() {
        co_await IEChild();
        steps.push_back("parent resumed");
    }
    Routine IERealtime() {
        co_await WaitForSecondsRealtime{0.1f};
        steps.push_back("realtime");
    }
    Routine IEThrow() {
        // Waiting first makes the throw happen while a frame resumes the routine, not inside
        // StartRoutine.
        co_await NextFrame{};
        throw std::runtime_error("routine failed");
    }
};
[[maybe_unused]] const bool kRunnerRegistered = nb::ComponentRegistry::Add<Runner>();

class RoutineTest : public nbtest::SceneTest {};

TEST_F(RoutineTest, WaitsResumeAtTheRightFrames) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    r->StartRoutine(r->IESeconds());
    EXPECT_EQ(r->steps, (std::vector<std::string>{"begin"}));
    Frames(24, 0.02f);  // 0.48 s
    EXPECT_EQ(r->steps.size(), 1u);
    Frames(1, 0.02f);  // 0.50 s
    EXPECT_EQ(r->steps.back(), "after 0.5");
    Frames(1, 0.02f);
    // One frame gives both steps: the routine resumes from NextFrame, then waits for the end of
    // that same frame.
    EXPECT_EQ(r->steps, (std::vector<std::string>{"begin", "after 0.5", "next frame", "end of frame"}));
}

TEST_F(RoutineTest, GameClockWaitsFollowTimeScaleAndRealtimeDoesNot) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    Time::timeScale = 0.0f;
    r->StartRoutine(r->IESeconds());
    r->StartRoutine(r->IERealtime());
    // Ten frames make 0.2 s of real time, past the 0.1 s realtime wait, while the game clock
    // stands still.
    Frames(10, 0.02f);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"begin", "realtime"}));
}

TEST_F(RoutineTest, DeactivatingTheOwnerStopsItsRoutines) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    r->StartRoutine(r->IEForever());
    Frames(2);
    size_t n = r->steps.size();
    // One tick from StartRoutine itself and one from each of the two frames.
    EXPECT_EQ(n, 3u);
    r->gameObject()->SetActive(false);
    r->gameObject()->SetActive(true);
    Frames(3);
    EXPECT_EQ(r->steps.size(), n);
    EXPECT_EQ(World::Get().routines().count(), 0u);
}

TEST_F(RoutineTest, DestroyedOwnerFreesTheRoutineAndStopRoutineEndsOne) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    auto h = r->StartRoutine(r->IEForever());
    EXPECT_TRUE(World::Get().routines().IsRunning(h));
    r->StopRoutine(h);
    EXPECT_FALSE(World::Get().routines().IsRunning(h));
    // This one is left running, so that destroying its owner is what has to free it.
    r->StartRoutine(r->IEForever());
    DestroyImmediate(r->gameObject());
    Frames(2);
    EXPECT_EQ(World::Get().routines().count(), 0u);
}

TEST_F(RoutineTest, AwaitingAChildRoutineResumesAfterIt) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    r->StartRoutine(r->IEParent());
    EXPECT_EQ(r->steps, (std::vector<std::string>{"child"}));
    // 0.12 s covers the child's 0.1 s wait with a frame to spare.
    Frames(6, 0.02f);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"child", "child done", "parent resumed"}));
}

TEST_F(RoutineTest, AThrowingRoutineIsLoggedAndEnded) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    r->StartRoutine(r->IEThrow());
    Frames(3);
    // One error over three frames: the routine is not resumed after it throws.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("routine failed"), std::string::npos);
    EXPECT_EQ(World::Get().routines().count(), 0u);
}

TEST_F(RoutineTest, InvokeRunsOnTheGameClockAndCancels) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    int calls = 0;
    r->Invoke("StartMoving", 0.1f, [&] { ++calls; });
    // Adds 100 so that a call that escaped the cancel could not pass for the single expected one.
    r->Invoke("Other", 0.1f, [&] { calls += 100; });
    r->CancelInvoke("Other");
    EXPECT_TRUE(r->IsInvoking("StartMoving"));
    // Four frames reach 0.08 s, short of the 0.1 s delay; the fifth reaches it.
    Frames(4, 0.02f);
    EXPECT_EQ(calls, 0);
    Frames(1, 0.02f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(r->IsInvoking("StartMoving"));
}

}  // namespace
