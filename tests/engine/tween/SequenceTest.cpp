/*
 * Plays sequences of tweens in simulated time and checks the values and the callback log at chosen
 * moments. Members are built with a helper that animates a float of the fixture linearly and logs
 * a name on completion, so expected values follow from simple proportions. The cases move from
 * placing members on the timeline to looping, killing, losing a member's target and refusing
 * members.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"

using namespace nb;

namespace {

class SequenceTest : public TweenFixture {
protected:
    // The tween keeps a reference to v, so v must outlive it; the tests pass the fixture's own
    // fields. The linear ease makes a value at time t simply the elapsed share of the duration
    // times the end value.
    TweenHandle Linear(float& v, float end, float duration, const std::string& name) {
        return Tween::To<float>([&v] { return v; }, [&v](float n) { v = n; }, end, duration)
            .SetEase(Ease::Linear)
            .OnComplete([this, name] { log.push_back(name); });
    }
    float a = 0, b = 0, c = 0;
    std::vector<std::string> log;
};

TEST_F(SequenceTest, PlaysMembersInOrderWithIntervalsAndCallbacks) {
    // a: 0 - 0.5, interval to 0.75, callback at 0.75, b: 0.75 - 1.25 with c joined (0.75 - 1.0).
    Sequence s = Sequence::Create()
                     .Append(Linear(a, 1, 0.5f, "a"))
                     .AppendInterval(0.25f)
                     .AppendCallback([this] { log.push_back("cb"); })
                     .Append(Linear(b, 1, 0.5f, "b"))
                     .Join(Linear(c, 1, 0.25f, "c"));
    s.OnComplete([this] { log.push_back("done"); });
    EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
    Run(0.25f, 0.05f);
    EXPECT_NEAR(a, 0.5f, 1e-4f);
    EXPECT_EQ(b, 0.0f);
    // Stopping 0.05 s short of the callback at 0.75 s shows that the interval holds back both the
    // callback and b.
    Run(0.45f, 0.05f);  // 0.7 s
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    Run(0.3f, 0.05f);  // 1.0 s
    // b has played 0.25 s of its 0.5 s, while the joined c, half as long, is already done. That is
    // also why c is logged before b.
    EXPECT_NEAR(b, 0.5f, 1e-4f);
    EXPECT_EQ(c, 1.0f);
    Run(0.3f, 0.05f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "cb", "c", "b", "done"}));
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(TweenService::ActiveCount(), 0);
}

TEST_F(SequenceTest, InsertPlacesAMemberAtATime) {
    // b runs from 0.5 to 1.5 s and overlaps a, so the duration is the latest end, not the sum of 2
    // s.
    Sequence s = Sequence::Create().Append(Linear(a, 1, 1.0f, "a")).Insert(0.5f, Linear(b, 2, 1.0f, "b"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
    Run(0.75f, 0.05f);
    EXPECT_NEAR(a, 0.75f, 1e-4f);
    // b is 0.25 s into its 1 s, a quarter of the way to 2.
    EXPECT_NEAR(b, 0.5f, 1e-4f);
    Run(0.75f, 0.05f);
    EXPECT_EQ(b, 2.0f);
}

TEST_F(SequenceTest, LoopsReplayTheWholeTimeline) {
    int completed = 0;
    Sequence s = Sequence::Create()
                     .Append(Linear(a, 1, 0.5f, "a"))
                     .AppendCallback([this] { log.push_back("cb"); })
                     .Append(Linear(b, 1, 0.5f, "b"));
    // One cycle lasts 1 s, so 1.25 s falls 0.25 s into the second one. Members complete again in
    // each cycle, while the sequence's own OnComplete fires once, after the last.
    s.SetLoops(2).OnComplete([&] { ++completed; });
    Run(1.25f, 0.05f);
    EXPECT_NEAR(a, 0.5f, 1e-4f);  // rewound and half way again
    EXPECT_EQ(b, 0.0f);
    Run(1.0f, 0.05f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "cb", "b", "a", "cb", "b"}));
    EXPECT_EQ(completed, 1);

    // Two yoyo cycles play forward, then backward to the start.
    a = b = 0;
    Sequence y = Sequence::Create().Append(Linear(a, 1, 0.5f, "ya")).Append(Linear(b, 1, 0.5f, "yb"));
    // The second cycle runs backward from 1 s, so at 1.25 s the timeline stands at 0.75 s: a is
    // still at its end and b is half way back.
    y.SetLoops(2, LoopType::Yoyo);
    Run(1.25f, 0.05f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_NEAR(b, 0.5f, 1e-4f);
    Run(1.0f, 0.05f);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_FALSE(y.IsActive());
}

TEST_F(SequenceTest, KillStopsEverythingAndKillTrueFinishesTheTimeline) {
    Sequence s = Sequence::Create().Append(Linear(a, 1, 0.5f, "a")).Append(Linear(b, 1, 0.5f, "b"));
    // The handle is kept so the test can see that killing the sequence also ends a member that has
    // not started yet.
    TweenHandle member = Linear(c, 1, 0.5f, "c");
    s.Append(member);
    Run(0.25f, 0.05f);
    s.Kill();
    EXPECT_FALSE(member.IsActive());
    float frozen = a;
    Run(2.0f);
    EXPECT_EQ(a, frozen);
    // A plain Kill leaves values where they are and runs no completion callbacks.
    EXPECT_TRUE(log.empty());

    a = b = c = 0;
    int completed = 0;
    Sequence t = Sequence::Create()
                     .Append(Linear(a, 1, 0.5f, "a"))
                     .AppendCallback([this] { log.push_back("cb"); })
                     .Append(Linear(b, 1, 0.5f, "b"));
    t.OnComplete([&] { ++completed; });
    Run(0.25f, 0.05f);
    // Killing with true at 0.25 s plays the rest of the timeline at once, so the remaining
    // callbacks still run in timeline order and OnComplete fires once.
    t.Kill(true);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "cb", "b"}));
    EXPECT_EQ(completed, 1);
}

TEST_F(SequenceTest, AMemberWhoseTargetDiesDropsOutAndTheRestPlays) {
    GameObject* go = World::Get().CreateObject("go");
    Sequence s = Sequence::Create()
                     .Append(Linear(a, 1, 0.5f, "a").SetTarget(go))
                     .Join(Linear(b, 1, 0.5f, "b"))
                     .AppendCallback([this] { log.push_back("cb"); });
    Run(0.2f, 0.05f);
    float frozen = a;
    // At 0.2 s a stands at about 0.4 and stays there, and its completion is never logged. The
    // callback still waits for b to end at 0.5 s.
    DestroyImmediate(go);
    Run(0.5f, 0.05f);
    EXPECT_EQ(a, frozen);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "cb"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, ASequenceOnlyTakesMembersBeforeItPlays) {
    Sequence s = Sequence::Create().Append(Linear(a, 1, 0.5f, "a"));
    // Running a frame starts the sequence, which closes it to new members. The refused tween stays
    // independent and keeps its own 0.5 s.
    Run(0.1f);
    TweenHandle late = Linear(b, 1, 0.5f, "late");
    s.Append(late);
    EXPECT_FALSE(warnings.empty());
    Run(0.5f);
    EXPECT_EQ(b, 1.0f);  // it played on its own
    // A tween cannot sit in two sequences.
    TweenHandle m = Linear(c, 1, 0.5f, "m");
    Sequence s1 = Sequence::Create().Append(m);
    // The late append has already left a warning, so the test compares counts instead of checking
    // for an empty list.
    size_t before = warnings.size();
    Sequence::Create().Append(m);
    EXPECT_GT(warnings.size(), before);
    EXPECT_FLOAT_EQ(s1.Duration(), 0.5f);
}

}  // namespace
