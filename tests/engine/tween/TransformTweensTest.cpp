/*
 * Tests the tweens that move, scale, rotate, shake and punch a transform, using one object made
 * afresh for each test. Most cases sample the transform part way and then compare it exactly once
 * the duration has passed, because a finished tween must leave the precise end or start pose.
 * Others cover tweens sharing one transform, repeatable random shakes, and transforms that are
 * destroyed or null.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TweenFixture.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

using namespace nb;

namespace {

class TransformTweensTest : public TweenFixture {
protected:
    // The base setup has to come first, before an object is created in the world. The world owns
    // go, so neither pointer may be used once a test destroys the object.
    void SetUp() override {
        TweenFixture::SetUp();
        go = World::Get().CreateObject("thing");
        t = go->transform();
    }
    GameObject* go = nullptr;
    Transform* t = nullptr;
};

TEST_F(TransformTweensTest, MovesScalesAndRotatesToExactEnds) {
    GameObject* parent = World::Get().CreateObject("parent");
    parent->transform()->SetPosition({10, 0, 0});
    t->SetParent(parent->transform(), false);
    // The target is a world position. With the parent at x = 10 and not rotated, world x = 1
    // becomes local x = 1 - 10 = -9. The back eases leave the range between start and end on the
    // way, yet the final pose must still be exact.
    DOMove(t, {1, 2, 3}, 0.5f).SetEase(Ease::OutBack);
    DOScale(t, 1.15f, 0.4f).SetEase(Ease::Linear);
    DOLocalRotate(t, {90, 0, 0}, 0.3f).SetEase(Ease::InBack);
    Run(0.6f);
    EXPECT_EQ(t->position(), (Vector3{1, 2, 3}));
    EXPECT_NEAR(t->localPosition().x, -9.0f, 1e-5f);
    EXPECT_EQ(t->localScale(), (Vector3{1.15f, 1.15f, 1.15f}));
    EXPECT_EQ(t->localRotation(), Quaternion::Euler(90, 0, 0).normalized());

    DOLocalMove(t, {0, 0, 0}, 0.2f);
    Run(0.2f);
    EXPECT_EQ(t->localPosition(), Vector3::zero());
}

TEST_F(TransformTweensTest, OneAxisMoveLeavesTheOtherAxesToOthers) {
    t->SetLocalPosition({1, 5, 2});
    DOLocalMoveY(t, 4.9f, 0.2f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::Linear);
    Run(0.1f);
    // Half of the 0.2 s has passed, so y is midway between 5 and 4.9.
    EXPECT_NEAR(t->localPosition().y, 4.95f, 1e-4f);
    // y is passed back unchanged while x and z jump. The y tween must write its own axis alone, or
    // the next frames would undo the jump.
    t->SetLocalPosition({7, t->localPosition().y, -3});  // an agent moves the body meanwhile
    Run(0.1f);
    EXPECT_EQ(t->localPosition(), (Vector3{7, 4.9f, -3}));
    // These two run beside the endless y tween, so three tweens write to one local position
    // without disturbing each other.
    DOLocalMoveX(t, 0.0f, 0.1f);
    DOLocalMoveZ(t, 1.0f, 0.1f);
    Run(0.1f);
    EXPECT_EQ(t->localPosition().x, 0.0f);
    EXPECT_EQ(t->localPosition().z, 1.0f);
}

TEST_F(TransformTweensTest, EndlessSpinNeedsTheBeyond360Mode) {
    GameObject* other = World::Get().CreateObject("other");
    TweenHandle spin = DOLocalRotate(t, {0, 0, -360}, 15.0f, RotateMode::FastBeyond360)
                           .SetEase(Ease::Linear)
                           .SetLoops(-1, LoopType::Restart);
    // The shortest way to -360 degrees is no turn at all.
    DOLocalRotate(other->transform(), {0, 0, -360}, 15.0f, RotateMode::Fast).SetEase(Ease::Linear);
    Run(3.75f, 0.05f);
    // A quarter of 15 s turns the object by -90 degrees, which reads as 270 in Euler angles.
    EXPECT_NEAR(t->localEulerAngles().z, 270.0f, 0.05f);
    EXPECT_LT(Quaternion::Angle(other->transform()->localRotation(), Quaternion::identity()), 0.01f);
    Run(3.75f, 0.05f);
    EXPECT_NEAR(Quaternion::Angle(t->localRotation(), Quaternion::identity()), 180.0f, 0.05f);
    Run(56.25f, 0.05f);
    EXPECT_TRUE(spin.IsActive());
    EXPECT_NEAR(t->localEulerAngles().z, 270.0f, 0.1f);  // 63.75 s: 4.25 turns
}

TEST_F(TransformTweensTest, LocalAxisAddSpinsAboutTheObjectsOwnAxis) {
    // This tilt points the object's own z axis away from its parent's. Without it, turning about
    // either axis would give the same result and the test could not tell them apart.
    const Quaternion start = Quaternion::Euler(-90, 180, 0);
    t->SetLocalRotation(start);
    DOLocalRotate(t, {0, 0, -360}, 15.0f, RotateMode::LocalAxisAdd).SetEase(Ease::Linear).SetLoops(-1);
    Run(3.75f, 0.05f);
    // Multiplying on the right applies the quarter turn in the object's own frame, after the start
    // rotation.
    EXPECT_LT(Quaternion::Angle(t->localRotation(), start * Quaternion::Euler(0, 0, -90)), 0.05f);
}

TEST_F(TransformTweensTest, ShakeWandersWithinItsStrengthAndEndsExactlyAtTheStart) {
    const Vector3 start{0.3f, 10.7f, 0};
    t->SetLocalPosition(start);
    DOShakePosition(t, 1.5f, Vector3{25, 25, 0}, 15, -30, false, true).SetEase(Ease::Flash);
    float farthest = 0;
    // 74 frames of 0.02 s reach 1.48 s, just short of the 1.5 s duration, so the samples are taken
    // while the shake is still running.
    for (int i = 0; i < 74; ++i) {
        Frame(0.02f);
        Vector3 d = t->localPosition() - start;
        EXPECT_LE(std::fabs(d.x), 25.0f + 1e-3f);
        EXPECT_LE(std::fabs(d.y), 25.0f + 1e-3f);
        EXPECT_EQ(d.z, 0.0f);
        farthest = std::max(farthest, d.magnitude());
    }
    // Without this lower bound, a shake that never moved would pass the limits above.
    EXPECT_GT(farthest, 5.0f);
    Run(0.1f, 0.02f);
    EXPECT_EQ(t->localPosition(), start);

    // Snapping rounds the way there, never the exact start at the end.
    DOShakePosition(t, 0.5f, 10.0f, 10, 90, true);
    Run(0.2f, 0.02f);
    Vector3 p = t->localPosition();
    EXPECT_EQ(p.x, std::round(p.x));
    EXPECT_EQ(p.y, std::round(p.y));
    Run(0.4f, 0.02f);
    // The start's 0.3 and 10.7 are not whole numbers, so a rounded final position would fail here.
    EXPECT_EQ(t->localPosition(), start);
}

TEST_F(TransformTweensTest, ASeededShakeReplaysExactly) {
    auto record = [&] {
        t->SetLocalPosition(Vector3::zero());
        // The seed is set before the shake is created, so random numbers drawn at creation or in
        // later frames repeat alike. The position is reset too, because the shake is measured from
        // where it starts.
        Random::InitState(42);
        DOShakePosition(t, 0.5f, 2.0f);
        std::vector<Vector3> path;
        for (int i = 0; i < 25; ++i) {
            Frame(0.02f);
            path.push_back(t->localPosition());
        }
        return path;
    };
    std::vector<Vector3> first = record();
    std::vector<Vector3> second = record();
    EXPECT_EQ(first, second);
}

TEST_F(TransformTweensTest, RotationShakeAndPunchReturnToTheStart) {
    // The rotation is normalized up front so that it can be compared exactly with what the shake
    // restores.
    const Quaternion rot = Quaternion::Euler(0, 45, 0).normalized();
    t->SetLocalRotation(rot);
    t->SetLocalScale({2, 2, 2});
    DOShakeRotation(t, 0.5f, 30.0f);
    DOPunchScale(t, {0.5f, 0.5f, 0.5f}, 0.5f, 6, 0.5f).SetEase(Ease::Linear);
    // The sample is taken early, after 0.04 s, while both effects are still well away from the
    // start pose.
    Run(0.04f, 0.02f);
    EXPECT_GT(Quaternion::Angle(t->localRotation(), rot), 1.0f);
    EXPECT_GT(t->localScale().x, 2.1f);  // swings out towards the punch first
    Run(0.5f, 0.02f);
    EXPECT_EQ(t->localRotation(), rot);
    EXPECT_EQ(t->localScale(), (Vector3{2, 2, 2}));
}

TEST_F(TransformTweensTest, ADestroyedTransformEndsItsTweensSilentlyAndKillByTransformWorks) {
    int completed = 0;
    TweenHandle move = DOMove(t, {5, 0, 0}, 1.0f).OnComplete([&] { ++completed; });
    TweenHandle shake = DOShakePosition(t, 1.0f);
    Run(0.3f);
    // Both tweens still refer to the transform that dies here. They must notice this themselves,
    // without running OnComplete or logging an error.
    DestroyImmediate(go);
    Run(1.0f);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(shake.IsActive());
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(errors.empty());

    GameObject* other = World::Get().CreateObject("other");
    DOScale(other->transform(), 3.0f, 1.0f);
    DOLocalMoveX(other->transform(), 3.0f, 1.0f);
    // Killing by transform returns how many tweens it ended, here the scale and the x move.
    // Passing true sends both to their end values first.
    EXPECT_EQ(TweenService::Kill(other->transform(), true), 2);
    EXPECT_EQ(other->transform()->localScale(), (Vector3{3, 3, 3}));
    EXPECT_EQ(other->transform()->localPosition().x, 3.0f);
}

TEST_F(TransformTweensTest, AMissingTransformGivesAnEmptyHandleAndAnError) {
    TweenHandle h = DOMove(nullptr, Vector3::one(), 1.0f);
    EXPECT_FALSE(h.IsActive());
    // Calls on an empty handle must do nothing and still chain. The count below stays at the one
    // error from DOMove.
    h.SetEase(Ease::Linear).Kill();
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
