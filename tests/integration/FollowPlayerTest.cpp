// The camera rig over whole levels: its rectangle, the pull of a nearby guard, the retry
// jump, and the fog's view mask.
#include <cmath>

#include "GameFixture.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventKey.h"
#include "game/gameplay/FollowPlayer.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/MaskCamera.h"

using namespace nb;

namespace {

// The level tests start with Spawn(0), may then place the player or the guard by hand, step
// frames, and read the rig back through its singleton.
class FollowPlayerTest : public nbtest::GameFixture {
protected:
    // The fixture path goes in before the scene loads, so that loading can find the camera
    // fixtures. The rig is added only when the scene has none, which keeps a second one from
    // appearing. A failed ASSERT here makes gtest skip the test body.
    void SetUp() override {
        GameFixture::SetUp();
        Resources::PushSearchPath(NB_SOURCE_DIR "/tests/fixtures/camera");
        LoadGameScene();
        if (!FindObjectOfType<FollowPlayer>()) {
            auto rigPrefab = Resources::Load<Prefab>("Prefabs/Managers/FollowPlayer");
            ASSERT_TRUE(rigPrefab);
            ASSERT_TRUE(Instantiate(*rigPrefab));
        }
        Frames(1);
    }
    void TearDown() override {
        Resources::PopSearchPath();
        GameFixture::TearDown();
    }

    void Spawn(int level) {
        GameController::Instance()->SpawnLevel(level);
        Frames(1);
        ASSERT_TRUE(GameObject::FindGameObjectWithTag("Player")) << Joined(errors);
    }
    static GameObject* Body() { return GameObject::FindGameObjectWithTag("Player"); }
    static Vector3 RigPos() { return FollowPlayer::Instance()->transform()->position(); }
    // Looks up by name because a test changes the guard's tag.
    static GameObject* Guard() { return GameObject::Find("Guard"); }
};

// Ground 30 × 40 at the origin, camera half height 10:
// x in ±|15 - 5 - 1| = ±9, z in -1.5 ± |20 - 10/6 - 11| = [-8.83, 5.83].
TEST_F(FollowPlayerTest, BoundsComeFromTheGroundTheCameraSizeAndTheBanner) {
    Spawn(0);
    FollowPlayer* rig = FollowPlayer::Instance();
    EXPECT_TRUE(rig->isActive);
    EXPECT_NEAR(rig->cameraBoundaryMax.x, 9.0f, 1e-4f);
    EXPECT_NEAR(rig->cameraBoundaryMin.x, -9.0f, 1e-4f);
    // The rectangle lies on the ground plane, so its y holds world z: -1.5 + 7.3333 = 5.8333.
    EXPECT_NEAR(rig->cameraBoundaryMax.y, -1.5f + 7.3333f, 1e-3f);
    EXPECT_NEAR(rig->cameraBoundaryMin.y, -1.5f - 7.3333f, 1e-3f);
    EXPECT_EQ(rig->offset, (Vector3{0, 5, 0}));
}

TEST_F(FollowPlayerTest, NarrowGroundStillGivesAPositiveHalfWidth) {
    Spawn(0);
    GameObject* ground = GameObject::FindGameObjectWithTag("Ground");
    ground->transform()->SetLocalScale({6, 1, 40});  // 3 < 10 * 0.5 + 1
    // Spawning has already worked out the rectangle, so this is called again by hand to take in
    // the new scale. Without the absolute value the maximum would be -3 and the minimum 3, leaving
    // no range to clamp to.
    FollowPlayer::Instance()->OnStartGame();
    EXPECT_NEAR(FollowPlayer::Instance()->cameraBoundaryMax.x, 3.0f, 1e-4f);  // |3 - 5 - 1|
    EXPECT_NEAR(FollowPlayer::Instance()->cameraBoundaryMin.x, -3.0f, 1e-4f);
}

// A guard 12 units away centres the view between the two; at 13 the view holds the player.
TEST_F(FollowPlayerTest, ARegularGuardNearerThanThirteenPullsTheView) {
    struct Case {
        float guardX;
        float expectX;
        const char* tag;
    };
    // The pulled view is the midpoint, (0 + 12) / 2 = 6, well inside the x limit of 9, so clamping
    // cannot hide a wrong result. The distance limit is exclusive, so 13 gives 0. The last two
    // cases put other tags at 12 units to show that distance alone is not enough.
    for (Case c : {Case{12, 6, "Enemy"}, Case{13, 0, "Enemy"}, Case{12, 0, "EnemyShield"}, Case{12, 0, "EnemyBonus"}}) {
        SCOPED_TRACE(std::string(c.tag) + " at " + std::to_string(c.guardX));
        GameController::Instance()->Clear();
        Spawn(0);
        Guard()->tag = c.tag;
        Guard()->transform()->SetPosition({c.guardX, 0, 0});
        Seconds(2.0f);
        const Vector3 p = Body()->transform()->position();
        EXPECT_NEAR(p.x, 0.0f, 0.05f);  // the player stands still
        EXPECT_NEAR(RigPos().x, c.expectX, 0.02f);
        EXPECT_NEAR(RigPos().y, p.y + 5.0f, 0.02f);
    }
}

TEST_F(FollowPlayerTest, TheRigNeverLeavesItsRectangle) {
    Spawn(0);
    Guard()->SetActive(false);
    FollowPlayer* rig = FollowPlayer::Instance();
    // The followed point runs far outside the rectangle in all four directions.
    for (Vector3 far : {Vector3{40, 0, 40}, Vector3{-40, 0, -40}, Vector3{40, 0, -40}, Vector3{-40, 0, 40}}) {
        for (int i = 0; i < 120; ++i) {
            // Placed again before each frame, so the target stays out there even if the level
            // moves the player.
            Body()->transform()->SetPosition(far);
            Frames(1);
            const Vector3 r = RigPos();
            // Checked on each frame, not only at the end, so the rig may not leave the rectangle
            // on its way between corners either. The 1e-4 allows for float rounding.
            ASSERT_GE(r.x, rig->cameraBoundaryMin.x - 1e-4f);
            ASSERT_LE(r.x, rig->cameraBoundaryMax.x + 1e-4f);
            ASSERT_GE(r.z, rig->cameraBoundaryMin.y - 1e-4f);
            ASSERT_LE(r.z, rig->cameraBoundaryMax.y + 1e-4f);
        }
        // It settles in the corner nearest to the point.
        EXPECT_NEAR(RigPos().x, far.x > 0 ? rig->cameraBoundaryMax.x : rig->cameraBoundaryMin.x, 0.05f);
        EXPECT_NEAR(RigPos().z, far.z > 0 ? rig->cameraBoundaryMax.y : rig->cameraBoundaryMin.y, 0.05f);
    }
}

TEST_F(FollowPlayerTest, ARetryJumpsToThePlayerAfterAFifthOfASecond) {
    Spawn(0);
    Guard()->SetActive(false);
    Seconds(1.0f);
    GameController::Instance()->SetIsStart(false);  // the player is down: the rig holds still
    const Vector3 held = RigPos();
    // The new place lies inside the rectangle, x within ±9 and z within [-8.83, 5.83], so the
    // clamp leaves the target below unchanged.
    Body()->transform()->SetPosition({-6, 0, 3});
    Seconds(0.5f);
    EXPECT_EQ(RigPos(), held);

    EventDispatcher::Instance()->Dispatch(EventKey::RetryLevel{});
    // 0.15 s is short of the 0.2 s delay; the further 0.1 s below makes 0.25 s and passes it.
    Seconds(0.15f);
    const Vector3 target{-6, Body()->transform()->position().y + 5, 3};
    EXPECT_GT(Vector3::Distance(RigPos(), target), 0.3f) << "still smoothing before the jump";
    Seconds(0.1f);
    EXPECT_LT(Vector3::Distance(RigPos(), target), 0.02f);
    EXPECT_TRUE(FollowPlayer::Instance()->isActive);
}

TEST_F(FollowPlayerTest, TheEndOfALevelStopsTheRigWhereItIs) {
    Spawn(0);
    Guard()->SetActive(false);
    Seconds(0.5f);
    EventDispatcher::Instance()->Dispatch(EventKey::EndGame{true, false});
    EXPECT_FALSE(FollowPlayer::Instance()->isActive);
    EXPECT_FALSE(FollowPlayer::Instance()->player);
    const Vector3 held = RigPos();
    // A spot inside the rectangle, which a rig still following would move towards.
    Body()->transform()->SetPosition({5, 0, 5});
    Seconds(0.5f);
    EXPECT_EQ(RigPos(), held);
}

// The velocity v is passed by reference and carried from step to step; resetting it would restart
// the motion on each call. 120 steps of 1/60 s make 2 s, ten times the smoothing time of 0.2 s.
TEST_F(FollowPlayerTest, SmoothingIsCriticallyDampedAndNeverOvershoots) {
    Vector3 v{};
    Vector3 x{0, 0, 0};
    float last = 10;
    for (int i = 0; i < 120; ++i) {
        x = FollowPlayer::SmoothDamp(x, {10, 0, 0}, v, 0.2f, 1.0f / 60.0f);
        ASSERT_LE(x.x, 10.0f);
        // The remaining distance may not grow from one step to the next; last starts at 10, the
        // whole way.
        ASSERT_LE(10.0f - x.x, last + 1e-6f);
        last = 10.0f - x.x;
    }
    EXPECT_NEAR(x.x, 10.0f, 1e-3f);
}

}  // namespace

// ---- view mask ----

namespace {

class FogMaskTest : public nbtest::GameFixture {};

TEST_F(FogMaskTest, TheMaskTextureIsHalfTheScreenInOneChannel) {
    struct Case {
        int w, h, ew, eh;
    };
    // The odd size rounds down: 1081 / 2 gives 540 and 1921 / 2 gives 960.
    for (Case c : {Case{1080, 1920, 540, 960}, Case{1080, 2340, 540, 1170}, Case{1081, 1921, 540, 960}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // Starts each case from a reset world and sets the screen size before the rig exists,
        // because the mask takes its size from the screen when it is set up.
        World::Reset();
        Screen::width = c.w;
        Screen::height = c.h;
        auto rigPrefab = Resources::Load<Prefab>("Prefabs/Managers/FollowPlayer");
        ASSERT_TRUE(rigPrefab);
        GameObject* rig = Instantiate(*rigPrefab);
        Frames(1);
        MaskCamera* mask = rig->GetComponentInChildren<MaskCamera>();
        ASSERT_TRUE(mask && mask->texture);
        EXPECT_EQ(mask->texture->width(), c.ew);
        EXPECT_EQ(mask->texture->height(), c.eh);
        EXPECT_EQ(mask->texture->format(), RenderTextureFormat::R8);
        EXPECT_EQ(mask->texture->name, "ViewMaskTex");
        EXPECT_TRUE(mask->texture->IsCreated());
        EXPECT_EQ(mask->cam->targetTexture, mask->texture);
        EXPECT_EQ(Shader::GetGlobalTexture("_ViewMask"), mask->texture);
        // The mask camera sees the mask layer only; the main camera sees everything else.
        EXPECT_EQ(mask->cam->cullingMask, 1u << Layers::ViewMask);
        EXPECT_EQ(Camera::main()->cullingMask & (1u << Layers::ViewMask), 0u);
    }
}

}  // namespace
