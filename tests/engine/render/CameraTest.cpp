/*
 * Checks how a camera that looks straight down maps screen pixels to world points and back, and
 * which camera counts as the main one. The null renderer's fixture sets the screen to 540 x 960,
 * and the expected numbers rest on that size. MakeCamera puts each camera on an object of its own,
 * so a test can tag, disable or destroy one without touching the others.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace nb;

namespace {

class CameraTest : public test::HeadlessTest {
protected:
    Camera* MakeCamera(Vector3 pos, float size, const std::string& tag = "Untagged") {
        GameObject* go = GameObject::Create("cam");
        go->tag = tag;
        go->transform()->SetPosition(pos);
        Camera* c = go->AddComponent<Camera>();
        c->orthographicSize = size;
        return c;
    }
};

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CameraTest, ScreenCornersMapToTheVisibleFloorRectangle) {
    Camera* cam = MakeCamera({3, 20, -2}, 5);
    // orthographicSize is half the visible height, so 5 shows 10 units from bottom to top. Half
    // the width is 5 * 540 / 960 = 2.8125, which puts the left edge at x = 3 - 2.8125 = 0.1875.
    float halfW = 5.0f * 540.0f / 960.0f;
    struct Case {
        Vector3 screen, world;
    } cases[] = {
        {{270, 480, 20}, {3, 0, -2}},
        {{0, 0, 20}, {3 - halfW, 0, -7}},
        {{540, 960, 20}, {3 + halfW, 0, 3}},
        {{540, 0, 15}, {3 + halfW, 5, -7}},  // z is the distance below the camera
    };
    for (const Case& c : cases) {
        ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world);
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen);
    }
}

TEST_F(CameraTest, ScreenPointToRayPointsStraightDownOntoTheFloorPointUnderThePointer) {
    Camera* cam = MakeCamera({1, 12, 4}, 8);
    Vector2 screen{100, 700};
    Ray ray = cam->ScreenPointToRay(screen);
    ExpectNear(ray.direction, {0, -1, 0});
    EXPECT_NEAR(ray.origin.y, 12.0f, 1e-4f);
    Vector3 floor = ray.GetPoint(12.0f);
    EXPECT_NEAR(floor.y, 0.0f, 1e-4f);
    Vector3 back = cam->WorldToScreenPoint(floor);
    EXPECT_NEAR(back.x, screen.x, 1e-2f);
    EXPECT_NEAR(back.y, screen.y, 1e-2f);
    // Moving the camera moves the floor point with it.
    cam->transform()->SetPosition({11, 12, 4});
    // Pixel x 100 lies at 100 / 540 * 2 - 1 = -0.63 of the half width 4.5, so the floor point
    // starts near x = -1.83 and ends near 8.17.
    EXPECT_NEAR(cam->ScreenPointToRay(screen).origin.x, floor.x + 10.0f, 1e-3f);
}

TEST_F(CameraTest, ATargetTextureGivesTheCameraItsOwnPixelSize) {
    Camera* cam = MakeCamera({0, 10, 0}, 4);
    cam->targetTexture = std::make_shared<RenderTexture>(270, 480, 0, RenderTextureFormat::R8);
    EXPECT_EQ(cam->pixelWidth(), 270);
    EXPECT_EQ(cam->pixelHeight(), 480);
    // On the 540 x 960 screen this pixel would be the centre; on the texture it is the top right
    // corner, so x is half the width, 4 * 270 / 480 = 2.25.
    ExpectNear(cam->ScreenToWorldPoint({270, 480, 10}), {4 * 270.0f / 480.0f, 0, 4});
}

TEST_F(CameraTest, MainIsTheTaggedEnabledCameraElseTheFirst) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera({0, 10, 0}, 5);
    EXPECT_EQ(Camera::main(), first);
    Camera* tagged = MakeCamera({0, 10, 0}, 5, "MainCamera");
    EXPECT_EQ(Camera::main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), first);
    // Enabled again before its object is switched off, so the second fallback comes from the
    // inactive object alone.
    tagged->SetEnabled(true);
    tagged->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), first);
}

TEST_F(CameraTest, MainAndAllCamerasFollowCreationOrderAndForgetDestroyedCameras) {
    Camera* a = MakeCamera({0, 10, 0}, 5, "MainCamera");
    Camera* b = MakeCamera({0, 10, 0}, 5, "MainCamera");
    Camera* c = MakeCamera({0, 10, 0}, 5);
    EXPECT_EQ(Camera::main(), a);  // the first tagged one, not the last made
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{a, b, c}));
    DestroyImmediate(a->gameObject());
    EXPECT_EQ(Camera::main(), b);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, c}));
    Destroy(b->gameObject());  // destruction begun: no longer a candidate
    EXPECT_EQ(Camera::main(), c);
}

}  // namespace
