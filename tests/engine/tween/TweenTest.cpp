/*
 * Plays tweens and delayed calls through whole world frames and checks the animated value, the
 * callback counts and the state of the handles. A tween reads its start through a getter, writes
 * each step through a setter and is steered through the handle that its creation returns. Time
 * moves only when a test runs frames, 0.1 s each by default, so the expected values follow from
 * simple sums. The first tests cover timing, loops and time scale; later ones cover the ways a
 * tween can die or be controlled. Callbacks capture test locals by reference, so those locals must
 * outlive the last frame the test runs.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"

using namespace nb;

namespace {

// The getter and setter work on the fixture's own x, so a test can move the value from outside or
// set its starting point before a tween reads it.
class TweenTest : public TweenFixture {
protected:
    // A linear 0 -> 10 tween of `x` over one second.
    TweenHandle Linear(float end = 10.0f, float duration = 1.0f) {
        return Tween::To<float>([this] { return x; },
                                [this](float v) {
                                    x = v;
                                    // Counting the writes shows whether a tween has touched x at
                                    // all, which the value alone can't show when the same number
                                    // is written again.
                                    ++sets;
                                },
                                end, duration)
            .SetEase(Ease::Linear);
    }
    float x = 0.0f;
    int sets = 0;
};

TEST_F(TweenTest, PlaysOverItsDurationEndsExactlyAndCompletesOnce) {
    int completed = 0;
    TweenHandle h = Linear().OnComplete([&] { ++completed; });
    EXPECT_TRUE(h.IsActive());
    // Five frames of 0.1 s are half of the one-second tween, so x is near 5.
    Run(0.5f);
    EXPECT_NEAR(x, 5.0f, 1e-4f);
    EXPECT_EQ(completed, 0);
    Run(0.5f);
    // An exact comparison: the last write must be the end value itself, not an interpolation that
    // lands close to it.
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(h.IsActive());
    // Another second of frames would expose a second completion or a tween still held by the
    // service.
    Run(1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(TweenService::ActiveCount(), 0);
}

TEST_F(TweenTest, EveryValueTypeReachesItsExactEnd) {
    Vector2 v2{1, 2};
    Vector3 v3{1, 2, 3};
    Color c{1, 0, 0, 1};
    Quaternion q = Quaternion::identity();
    const Vector2 e2{-3.3f, 7.1f};
    const Vector3 e3{0.1f, -0.2f, 9.9f};
    const Color ec{0.2f, 0.4f, 0.6f, 0.0f};
    const Quaternion eq = Quaternion::Euler(10, 200, 30);
    // 0.35 s is no multiple of the 0.1 s frame, so these three tweens end inside their fourth
    // frame. The overshoot must not leak into the final value, even with easings that swing past
    // or bounce at the end.
    Tween::To<Vector2>([&] { return v2; }, [&](Vector2 v) { v2 = v; }, e2, 0.35f).SetEase(Ease::OutBack);
    Tween::To<Vector3>([&] { return v3; }, [&](Vector3 v) { v3 = v; }, e3, 0.35f).SetEase(Ease::InOutSine);
    Tween::To<Color>([&] { return c; }, [&](Color v) { c = v; }, ec, 0.35f).SetEase(Ease::OutBounce);
    Tween::To<Quaternion>([&] { return q; }, [&](Quaternion v) { q = v; }, eq, 1.0f).SetEase(Ease::Linear);
    Run(0.5f);
    // Half way, the rotation is the normalised blend of the two.
    EXPECT_LT(Quaternion::Angle(q, Quaternion::Lerp(Quaternion::identity(), eq, 0.5f)), 0.01f);
    // Eleven frames in all, one more than the rotation's second needs, so rounding in the summed
    // frame times can't leave it just short of its end.
    Run(0.6f);
    EXPECT_EQ(v2, e2);
    EXPECT_EQ(v3, e3);
    EXPECT_EQ(c, ec);
    EXPECT_EQ(q, eq);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenPlayingBegins) {
    TweenHandle h = Linear().SetDelay(0.5f);
    Run(0.3f);
    EXPECT_EQ(sets, 0);
    // Three frames have used 0.3 s of the delay. A start captured at creation would still be 0,
    // and the check below would then see 5 instead of 7.
    x = 4.0f;  // something else moves the value during the delay
    // Uses up the remaining 0.2 s of the delay; the next five frames are half of the animation,
    // giving 4 + (10 - 4) * 0.5 = 7.
    Run(0.2f);
    Run(0.5f);
    EXPECT_NEAR(x, 7.0f, 1e-4f);  // half way from 4, not from 0
    Run(0.5f);
    EXPECT_EQ(x, 10.0f);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, CountedLoopsRestartYoyoAndIncrement) {
    struct Case {
        LoopType type;
        int loops;
        float midSecondCycle;  // value a quarter into the second cycle
        float final;
    };
    // A quarter into the second cycle, Restart is at 2.5 again, Yoyo is on its way back at 10 -
    // 2.5 = 7.5, and Incremental goes on from 10 to 12.5. Three increments of 10 end at 30.
    const Case cases[] = {
        {LoopType::Restart, 3, 2.5f, 10.0f},
        {LoopType::Yoyo, 2, 7.5f, 0.0f},  // an even count of yoyo cycles ends back at the start
        {LoopType::Yoyo, 3, 7.5f, 10.0f},
        {LoopType::Incremental, 3, 12.5f, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.type)) + " x" + std::to_string(c.loops));
        // The start is read from x, so the end value left by the previous case would shift this
        // one.
        x = 0.0f;
        int steps = 0, completed = 0;
        Linear().SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completed; });
        // 25 frames of 0.05 s make 1.25 s: one full cycle and a quarter, hence a single step
        // callback so far.
        Run(1.25f, 0.05f);
        EXPECT_NEAR(x, c.midSecondCycle, 1e-4f);
        EXPECT_EQ(steps, 1);
        // Runs well past the end, so the tween is gone before steps and completed, which its
        // callbacks hold by reference, leave scope.
        Run(c.loops * 1.0f);
        EXPECT_EQ(x, c.final);
        EXPECT_EQ(steps, c.loops);
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(TweenTest, EndlessLoopsKeepRunning) {
    int steps = 0;
    TweenHandle h = Linear(10.0f, 0.4f).SetLoops(-1, LoopType::Yoyo).OnStepComplete([&] { ++steps; });
    for (int i = 0; i < 5000; ++i) Frame(1.0f / 60.0f);
    EXPECT_TRUE(h.IsActive());
    // 5000 frames at 60 per second are about 83.33 s, or 208.3 cycles of 0.4 s, so 208 finished
    // cycles. Time dropped at each cycle's turn would add up and lower this count.
    EXPECT_EQ(steps, static_cast<int>(5000 / 60.0 / 0.4));
    EXPECT_GE(x, 0.0f);
    EXPECT_LE(x, 10.0f);
    // A zero-length endless tween does not hang the frame: one cycle per update.
    int zeroSteps = 0;
    Linear(1.0f, 0.0f).SetLoops(-1).OnStepComplete([&] { ++zeroSteps; });
    Run(0.3f);
    // Run(0.3f) plays three frames, and each gives one cycle.
    EXPECT_EQ(zeroSteps, 3);
}

TEST_F(TweenTest, DelayedCallsIgnoreTheTimeScaleUnlessAskedToFollowIt) {
    int real = 0, game = 0;
    Tween::DelayedCall(1.0f, [&] { ++real; });
    // The last argument, false, makes this call follow the scaled time; the call above leaves it
    // at its default.
    Tween::DelayedCall(
        1.0f, [&] { ++game; }, false);
    Time::timeScale = 0.0f;
    Run(1.0f);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(game, 0);
    Run(5.0f);
    EXPECT_EQ(game, 0);
    Time::timeScale = 1.0f;
    // The six seconds at scale 0 must have added nothing, so 0.9 s is still too early and the next
    // frame completes the full second.
    Run(0.9f);
    EXPECT_EQ(game, 0);
    Run(0.1f);
    EXPECT_EQ(game, 1);
    EXPECT_EQ(real, 1);

    // SetUpdate(false) does the same for an animation.
    TweenHandle h = Linear().SetUpdate(false);
    Time::timeScale = 0.5f;
    // One real second at half scale is 0.5 s of tween time, so the tween is halfway and still
    // alive.
    Run(1.0f);
    EXPECT_NEAR(x, 5.0f, 1e-4f);
    EXPECT_TRUE(h.IsActive());
}

TEST_F(TweenTest, KillFalseLeavesTheValueKillTrueJumpsToTheEnd) {
    int completed = 0;
    TweenHandle a = Linear().OnComplete([&] { ++completed; });
    Run(0.3f);
    a.Kill();
    EXPECT_NEAR(x, 3.0f, 1e-4f);
    EXPECT_FALSE(a.IsActive());
    // Frames after the kill must neither move x on from 3 nor call OnComplete late.
    Run(1.0f);
    EXPECT_NEAR(x, 3.0f, 1e-4f);
    EXPECT_EQ(completed, 0);

    x = 0.0f;
    TweenHandle b = Linear().SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completed; });
    Run(0.5f);
    b.Kill(true);
    EXPECT_EQ(x, 0.0f);  // the end of two yoyo cycles is the start
    EXPECT_EQ(completed, 1);
    b.Kill(true);  // a stale handle does nothing
    Run(2.0f);
    EXPECT_EQ(completed, 1);

    // Completing a tween still in its delay reads its start and ends on its end value.
    x = 1.0f;
    Linear(4.0f).SetDelay(5.0f).OnComplete([&] { ++completed; }).Kill(true);
    EXPECT_EQ(x, 4.0f);
    EXPECT_EQ(completed, 2);
}

TEST_F(TweenTest, StaleHandlesNeverReachATweenThatReusedTheirSlot) {
    TweenHandle old = Linear();
    old.Kill();
    Run(0.1f);
    TweenHandle fresh = Linear(20.0f);
    // A precondition of this test: unless the slot is really reused, the stale calls below could
    // not reach the new tween anyway and would prove nothing.
    EXPECT_EQ(fresh.slot(), old.slot());
    EXPECT_FALSE(old.IsActive());
    old.Kill(true);
    old.SetLoops(3);
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_FALSE(warnings.empty());  // changing settings through a stale handle is reported
    EXPECT_FALSE(TweenHandle().IsActive());
}

TEST_F(TweenTest, ADestroyedTargetOrOwnerKillsTheTweenSilently) {
    GameObject* target = World::Get().CreateObject("target");
    GameObject* owner = World::Get().CreateObject("owner");
    int calls = 0;
    TweenHandle a = Linear().SetTarget(target).OnComplete([&] { ++calls; }).OnKill([&] { ++calls; });
    TweenHandle b = Tween::DelayedCall(0.5f, [&] { ++calls; }).SetLink(owner);
    Run(0.2f);
    int setsBefore = sets;
    DestroyImmediate(target);
    DestroyImmediate(owner);
    // Long enough to pass the planned end of both, so a late completion, kill callback or timer
    // would show up in calls.
    Run(1.0f);
    EXPECT_EQ(sets, setsBefore);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    EXPECT_TRUE(errors.empty());

    // A target destroyed at the end of a frame (Destroy) stops the tween from the next.
    GameObject* late = World::Get().CreateObject("late");
    TweenHandle c = Linear().SetTarget(late);
    Destroy(late);
    Run(0.1f);
    // Counted after the frame in which the object dies, because the tween may still write during
    // that frame.
    int setsAtDeath = sets;
    Run(0.5f);
    EXPECT_EQ(sets, setsAtDeath);
    EXPECT_FALSE(c.IsActive());
}

TEST_F(TweenTest, AThrowingCallbackOrSetterIsLoggedAndTheServiceGoesOn) {
    int completed = 0;
    Tween::DelayedCall(0.1f, [] { throw std::runtime_error("boom in a timer"); });
    float y = 0;
    Tween::To<float>([] { return 0.0f; }, [](float) { throw std::logic_error("bad setter"); }, 1.0f, 0.3f);
    // Healthy tween made after the two that throw; it must still reach its end and complete.
    Tween::To<float>([&] { return y; }, [&](float v) { y = v; }, 1.0f, 0.3f).OnComplete([&] { ++completed; });
    Run(0.5f);
    EXPECT_EQ(y, 1.0f);
    EXPECT_EQ(completed, 1);
    ASSERT_FALSE(errors.empty());
    bool sawTimer = false;
    // Both the timer and the setter can log, so the whole list is searched instead of relying on
    // their order.
    for (const auto& e : errors) sawTimer |= e.find("boom in a timer") != std::string::npos;
    EXPECT_TRUE(sawTimer);
    // A getter that throws leaves nothing to animate: the tween dies, logged.
    TweenHandle g =
        Tween::To<float>([]() -> float { throw std::runtime_error("no start"); }, [](float) {}, 1, 1);
    Run(0.1f);
    EXPECT_FALSE(g.IsActive());
}

TEST_F(TweenTest, TweensMadeInsideACallbackStartOnTheNextUpdate) {
    TweenHandle inner;
    Tween::DelayedCall(0.1f, [&] { inner = Linear(); });
    // The timer fires in this frame and creates the inner tween, which must not also be advanced
    // by the same 0.1 s.
    Frame();
    ASSERT_TRUE(inner.IsActive());
    EXPECT_EQ(inner.Elapsed(), 0.0f);
    EXPECT_EQ(sets, 0);
    Frame();
    EXPECT_NEAR(inner.Elapsed(), 0.1f, 1e-6f);
    EXPECT_NEAR(x, 1.0f, 1e-4f);
}

TEST_F(TweenTest, KillingFromInsideCallbacksIsSafe) {
    // Kills itself from its own update.
    int updates = 0;
    // Declared before the tween is made, because the callback captures the handle by reference and
    // the handle is assigned only when the chain returns.
    TweenHandle self;
    self = Linear().OnUpdate([&] {
        if (++updates == 3) self.Kill();
    });
    // Completes itself from its own update: ends on the end value, completes once.
    float y = 0;
    int yCompleted = 0;
    TweenHandle selfComplete;
    selfComplete = Tween::To<float>([&] { return y; }, [&](float v) { y = v; }, 5.0f, 1.0f)
                       .OnUpdate([&] { selfComplete.Kill(true); })
                       .OnComplete([&] { ++yCompleted; });
    // Kills another tween, and one that comes later in the same update.
    float z = 0;
    TweenHandle victim = Tween::To<float>([&] { return z; }, [&](float v) { z = v; }, 1.0f, 1.0f);
    Tween::DelayedCall(0.2f, [&] { victim.Kill(); });
    // The self-killing tween stops at its third update, the self-completing one jumps to 5 at its
    // first, and the victim is killed around 0.2 s, well before z could reach its end.
    Run(1.0f);
    EXPECT_EQ(updates, 3);
    EXPECT_FALSE(self.IsActive());
    EXPECT_EQ(y, 5.0f);
    EXPECT_EQ(yCompleted, 1);
    EXPECT_FALSE(victim.IsActive());
    EXPECT_LT(z, 0.5f);
}

TEST_F(TweenTest, PausePlayAndRestart) {
    int completed = 0;
    TweenHandle h = Linear().SetAutoKill(false).OnComplete([&] { ++completed; });
    Run(0.2f);
    h.Pause();
    EXPECT_FALSE(h.IsPlaying());
    // Paused time doesn't count: x stays at 2, and the 0.8 s after Play() finish the original
    // second.
    Run(1.0f);
    EXPECT_NEAR(x, 2.0f, 1e-4f);
    h.Play();
    Run(0.8f);
    EXPECT_EQ(x, 10.0f);
    EXPECT_TRUE(h.IsActive());  // no auto-kill: it waits at its end
    EXPECT_TRUE(h.IsComplete());
    h.Restart();
    // No frame has run since Restart(), so the start value is written back at once.
    EXPECT_EQ(x, 0.0f);
    Run(0.5f);
    EXPECT_NEAR(x, 5.0f, 1e-4f);
    Run(0.5f);
    // One completion for each play-through, the first run and the restarted one.
    EXPECT_EQ(completed, 2);
    h.Kill();
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, RelativeAndFrom) {
    x = 2.0f;
    // The end is taken as an offset from the start: 2 + 3 = 5.
    Linear(3.0f).SetRelative();
    Run(1.0f);
    EXPECT_EQ(x, 5.0f);

    x = 5.0f;
    // From() swaps the ends: the tween starts at 1 and plays towards the 5 that x held, so halfway
    // it is at 1 + 4 * 0.5 = 3.
    Linear(1.0f).From();
    EXPECT_EQ(x, 1.0f);  // jumps to the given value at once
    Run(0.5f);
    EXPECT_NEAR(x, 3.0f, 1e-4f);
    Run(0.5f);
    EXPECT_EQ(x, 5.0f);
}

TEST_F(TweenTest, KillByTargetAndById) {
    GameObject* go = World::Get().CreateObject("go");
    GameObject* other = World::Get().CreateObject("other");
    float a = 0, b = 0, c = 0;
    int completed = 0;
    Tween::To<float>([&] { return a; }, [&](float v) { a = v; }, 1.0f, 1.0f).SetTarget(go);
    Tween::To<float>([&] { return b; }, [&](float v) { b = v; }, 1.0f, 1.0f).SetTarget(go).OnComplete([&] {
        ++completed;
    });
    TweenHandle keep =
        Tween::To<float>([&] { return c; }, [&](float v) { c = v; }, 1.0f, 1.0f).SetTarget(other);
    Run(0.5f);
    // The result counts the tweens killed. With true both jump to their ends, but only one has an
    // OnComplete, so completed is 1.
    EXPECT_EQ(TweenService::Kill(go, true), 2);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(keep.IsActive());
    keep.SetId("pulse");
    EXPECT_EQ(TweenService::Kill(std::string("pulse")), 1);
    EXPECT_FALSE(keep.IsActive());
    EXPECT_EQ(TweenService::Kill(std::string("pulse")), 0);
}

TEST_F(TweenTest, WorldResetKillsEveryTweenSilently) {
    int calls = 0;
    TweenHandle h = Linear().OnComplete([&] { ++calls; }).OnKill([&] { ++calls; });
    Tween::DelayedCall(0.5f, [&] { ++calls; });
    Run(0.2f);
    // Unlike a call to Kill() on a handle, a reset runs no callbacks, not even OnKill.
    World::Reset();
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(TweenService::ActiveCount(), 0);
    Run(2.0f);
    EXPECT_EQ(calls, 0);
}

}  // namespace
