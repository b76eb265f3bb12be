// The camera rig over whole levels: its rectangle, the pull of a nearby guard, the retry
// jump, and the fog's view mask.
#include <cmath>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Layers.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventKey.h"
#include "game/gameplay/FollowPlayer.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/MaskCamera.h"
#include "tests/game/GameFixture.h"

using namespace nb;

namespace {

class FollowPlayerTest : public nbtest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Resources::PushSearchPath(NB_SOURCE_DIR "/tests/fixtures/camera");
        LoadGameScene();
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
    static GameObject* Guard() { return GameObject::Find("Guard"); }
};

// Ground 30 × 40 at the origin. The cameras show at least 11.25 × 20 units; the HUD covers
// the top 4 units of the view and the 60 dp banner the bottom 157.7 pixels (1.642 units at
// 96 pixels per unit), and every edge of the ground can meet the edge of what is left.
// The fog is on while an enabled renderer on an active object lies on the mask layer; the
// answer comes from the renderers' registry and must follow each of those changes.
TEST_F(FollowPlayerTest, TheMaskIsShownWhileAnEnabledRendererIsOutOnItsLayer) {
    GameObject* other = GameObject::Create("sprite");
    other->AddComponent<SpriteRenderer>();
    GameObject* mask = GameObject::Create("mask");
    auto* r = mask->AddComponent<SpriteRenderer>();
    EXPECT_FALSE(MaskCamera::MaskShown());
    mask->layer = Layers::ViewMask;
    EXPECT_TRUE(MaskCamera::MaskShown());
    r->SetEnabled(false);
    EXPECT_FALSE(MaskCamera::MaskShown());
    r->SetEnabled(true);
    mask->SetActive(false);
    EXPECT_FALSE(MaskCamera::MaskShown());
    mask->SetActive(true);
    EXPECT_TRUE(MaskCamera::MaskShown());
    mask->layer = Layers::Default;
    EXPECT_FALSE(MaskCamera::MaskShown());
    mask->layer = Layers::ViewMask;
    EXPECT_TRUE(MaskCamera::MaskShown());
    DestroyImmediate(r);
    EXPECT_FALSE(MaskCamera::MaskShown());
}

TEST_F(FollowPlayerTest, TheRectangleLetsEveryGroundEdgeReachTheClearBand) {
    struct Case {
        int w, h;
        float size, minX, maxX, minZ, maxZ;
    };
    const float banner = 60.0f * 1080.0f / 411.0f / 96.0f;
    // 9:16: size 10, half width 5.625, clear band from -10 + banner to +6 around the rig.
    // 9:19.5: size 12.1875 (the width is kept), clear band from -12.1875 + banner to +8.1875.
    for (Case c : {Case{1080, 1920, 10, -9.375f, 9.375f, -10 - banner, 14},
                   Case{1080, 2340, 12.1875f, -9.375f, 9.375f, -7.8125f - banner, 11.8125f}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Screen::width = c.w;
        Screen::height = c.h;
        GameController::Instance()->Clear();
        Spawn(0);
        FollowPlayer* rig = FollowPlayer::Instance();
        EXPECT_TRUE(rig->isActive);
        EXPECT_NEAR(Camera::main()->orthographicSize, c.size, 1e-4f);
        for (Camera* cam : rig->GetComponentsInChildren<Camera>()) EXPECT_EQ(cam->orthographicSize, c.size);
        EXPECT_NEAR(rig->cameraBoundaryMin.x, c.minX, 1e-3f);
        EXPECT_NEAR(rig->cameraBoundaryMax.x, c.maxX, 1e-3f);
        EXPECT_NEAR(rig->cameraBoundaryMin.y, c.minZ, 1e-3f);
        EXPECT_NEAR(rig->cameraBoundaryMax.y, c.maxZ, 1e-3f);
        EXPECT_EQ(rig->offset, (Vector3{0, 5, 0}));
        // The band of the rig at its extremes ends exactly on the ground's edges.
        EXPECT_NEAR(rig->ClearView(c.minX, c.minZ, c.size).xMin(), -15.0f, 1e-3f);
        EXPECT_NEAR(rig->ClearView(c.maxX, c.maxZ, c.size).yMax(), 20.0f, 1e-3f);
        EXPECT_NEAR(rig->ClearView(c.minX, c.minZ, c.size).yMin(), -20.0f, 1e-3f);
    }
}

// A ground smaller than the clear band on an axis is centred in it on that axis.
TEST_F(FollowPlayerTest, ASmallGroundIsCentredInTheClearBand) {
    Spawn(0);
    GameObject* ground = GameObject::FindGameObjectWithTag("Ground");
    ground->transform()->SetLocalScale({6, 1, 10});
    FollowPlayer* rig = FollowPlayer::Instance();
    rig->OnStartGame();
    EXPECT_EQ(rig->cameraBoundaryMin.x, 0.0f);
    EXPECT_EQ(rig->cameraBoundaryMax.x, 0.0f);
    // Band from -10 + 1.642 to +6 around the rig: the ground's ±5 sits in its middle.
    const float banner = 60.0f * 1080.0f / 411.0f / 96.0f;
    EXPECT_NEAR(rig->cameraBoundaryMin.y, (-5 + 10 - banner + 5 - 6) * 0.5f, 1e-4f);
    EXPECT_NEAR(rig->cameraBoundaryMax.y, rig->cameraBoundaryMin.y, 1e-6f);
}

// A guard nearer than 13 units pulls the view towards the midpoint, but never so far that the
// player comes nearer than 2 units to the clear band's edge: sideways on a 9:16 screen the
// midpoint of a guard 12 units away would put the player off screen.
TEST_F(FollowPlayerTest, ARegularGuardNearerThanThirteenPullsTheView) {
    struct Case {
        Vector3 guard;
        float expectX, expectZ;
        const char* tag;
    };
    for (Case c : {Case{{0, 0, 12}, 0, 6, "Enemy"}, Case{{0, 0, 13}, 0, 0, "Enemy"},
                   Case{{12, 0, 0}, 3.625f, 0, "Enemy"}, Case{{0, 0, -12}, 0, -4.0f, "Enemy"},
                   Case{{0, 0, 12}, 0, 0, "EnemyShield"}, Case{{0, 0, 12}, 0, 0, "EnemyBonus"}}) {
        SCOPED_TRACE(std::string(c.tag) + " at " + std::to_string(c.guard.x) + "," +
                     std::to_string(c.guard.z));
        GameController::Instance()->Clear();
        Spawn(0);
        Guard()->tag = c.tag;
        Guard()->transform()->SetPosition(c.guard);
        Seconds(2.0f);
        const Vector3 p = Body()->transform()->position();
        EXPECT_NEAR(p.x, 0.0f, 0.05f);  // the player stands still
        EXPECT_NEAR(RigPos().x, c.expectX, 0.02f);
        EXPECT_NEAR(RigPos().z, c.expectZ, 0.02f);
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
            Body()->transform()->SetPosition(far);
            Frames(1);
            const Vector3 r = RigPos();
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
    Body()->transform()->SetPosition({-6, 0, 3});
    Seconds(0.5f);
    EXPECT_EQ(RigPos(), held);

    EventDispatcher::Instance()->Dispatch(EventKey::RetryLevel{});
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
    Body()->transform()->SetPosition({5, 0, 5});
    Seconds(0.5f);
    EXPECT_EQ(RigPos(), held);
}

TEST_F(FollowPlayerTest, SmoothingIsCriticallyDampedAndNeverOvershoots) {
    Vector3 v{};
    Vector3 x{0, 0, 0};
    float last = 10;
    for (int i = 0; i < 120; ++i) {
        x = FollowPlayer::SmoothDamp(x, {10, 0, 0}, v, 0.2f, 1.0f / 60.0f);
        ASSERT_LE(x.x, 10.0f);
        ASSERT_LE(10.0f - x.x, last + 1e-6f);
        last = 10.0f - x.x;
    }
    EXPECT_NEAR(x.x, 10.0f, 1e-3f);
}

}  // namespace

// ---- the real levels ----

namespace {

class LevelFramingTest : public nbtest::GameFixture {};

// Every level, on a 9:16 and a 19.5:9 phone: with the player in each corner of the ground the
// view the rig heads for shows that corner and the player clear of the HUD and the banner,
// guards pulling included; and nothing a player must see lies off the ground.
TEST_F(LevelFramingTest, EveryCornerOfEveryLevelComesIntoTheClearBand) {
    LoadGameScene();
    Frames(1);
    GameController* gc = GameController::Instance();
    FollowPlayer* rig = FollowPlayer::Instance();
    ASSERT_TRUE(gc && rig);
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1080, 2340}}) {
        Screen::width = w;
        Screen::height = h;
        for (int level = 0; level < 50; ++level) {
            SCOPED_TRACE("level " + std::to_string(level + 1) + " at " + std::to_string(w) + "x" +
                         std::to_string(h));
            gc->Clear();
            gc->SpawnLevel(level);
            Frames(1);
            gc->IsPause = true;  // guards and player hold still while the player is carried around
            GameObject* ground = GameObject::FindGameObjectWithTag("Ground");
            GameObject* body = GameObject::FindGameObjectWithTag("Player");
            ASSERT_TRUE(ground && body);
            const Vector3 gp = ground->transform()->position();
            const Vector3 gs = ground->transform()->localScale();
            const Rect floor{gp.x - gs.x * 0.5f, gp.z - gs.z * 0.5f, gs.x, gs.z};
            for (const char* tag :
                 {"Enemy", "EnemyShield", "EnemyBonus", "EnemyTut", "Key", "Token", "StepTut"})
                for (GameObject* o : GameObject::FindGameObjectsWithTag(tag)) {
                    const Vector3 p = o->transform()->position();
                    EXPECT_TRUE(p.x >= floor.xMin() && p.x <= floor.xMax() && p.z >= floor.yMin() &&
                                p.z <= floor.yMax())
                        << tag << " " << o->name << " at " << p.x << "," << p.z << " lies off the ground";
                }
            const float size = Camera::main()->orthographicSize;
            for (Vector2 corner :
                 {Vector2{floor.xMin(), floor.yMin()}, Vector2{floor.xMax(), floor.yMin()},
                  Vector2{floor.xMin(), floor.yMax()}, Vector2{floor.xMax(), floor.yMax()}}) {
                const Vector2 toward{corner.x < gp.x ? 1.5f : -1.5f, corner.y < gp.z ? 1.5f : -1.5f};
                body->transform()->SetPosition({corner.x + toward.x, 0, corner.y + toward.y});
                Frames(1);
                const Rect view = rig->ClearView(rig->nextPos.x, rig->nextPos.z, size);
                const Vector3 p = body->transform()->position();
                constexpr float eps = 1e-3f;
                EXPECT_TRUE(corner.x >= view.xMin() - eps && corner.x <= view.xMax() + eps &&
                            corner.y >= view.yMin() - eps && corner.y <= view.yMax() + eps)
                    << "corner " << corner.x << "," << corner.y << " outside the view " << view.xMin() << ".."
                    << view.xMax() << " x " << view.yMin() << ".." << view.yMax();
                EXPECT_TRUE(p.x > view.xMin() && p.x < view.xMax() && p.z > view.yMin() && p.z < view.yMax())
                    << "player at " << p.x << "," << p.z;
            }
        }
    }
}

}  // namespace

// ---- view mask ----

namespace {

class FogMaskTest : public nbtest::GameFixture {};

TEST_F(FogMaskTest, TheMaskTextureIsHalfTheScreenInOneChannel) {
    struct Case {
        int w, h, ew, eh;
    };
    for (Case c : {Case{1080, 1920, 540, 960}, Case{1080, 2340, 540, 1170}, Case{1081, 1921, 540, 960}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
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
