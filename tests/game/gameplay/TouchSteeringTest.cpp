// Steering with fingers on the glass: the first finger walks the player, a second finger
// elsewhere changes nothing, lifting keeps the last destination.
#include "engine/assets/Resources.h"
#include "engine/input/Touch.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/Camera.h"
#include "game/data/SaveData.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/Player.h"
#include "tests/game/GameFixture.h"

namespace {

class TouchSteeringTest : public nbtest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        nb::Resources::PushSearchPath(NB_SOURCE_DIR "/tests/fixtures/player");
        nb::NavMesh::ClearCache();
        SaveData::SetEffectType(EffectType::Standard);
        SaveData::SetValueEffect(0);
        AddTopDownCamera();
        Frames(1);
        GameController::Instance()->SpawnLevel(0);
        Frames(2);
    }
    void TearDown() override {
        nb::Resources::PopSearchPath();
        GameFixture::TearDown();
    }
    // Frames with the given fingers resting where they are (a held finger reports no motion).
    void Hold(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            nb::Input::BeginFrame();
            nb::World::Get().Frame(1.0f / 60.0f);
        }
    }
    nb::Vector2 Body() {
        nb::Vector3 p = Player::instance->body()->transform()->position();
        return {p.x, p.z};
    }
};

TEST_F(TouchSteeringTest, FirstFingerWalksThePlayerAndASecondFingerIsIgnored) {
    ASSERT_TRUE(Player::instance.get()) << Joined(errors);
    nb::Vector2 start = Body();
    nb::Input::BeginFrame();
    nb::Touch::FingerDown(11, ScreenOf({0, 0}));
    Hold(0.3f);
    EXPECT_GT(Body().y, start.y + 1.0f) << "walks towards the first finger";

    nb::Touch::FingerDown(12, ScreenOf({6, 8}));  // a second finger lands elsewhere
    nb::Touch::FingerMove(12, ScreenOf({6, 9}));
    nb::Touch::FingerMove(11, ScreenOf({0, 0.2f}));
    Hold(2.5f);
    EXPECT_LT(nb::Vector2::Distance(Body(), {0, 0.2f}), 0.4f) << "the second finger must not steer";

    nb::Input::BeginFrame();
    nb::Touch::FingerUp(11, ScreenOf({0, 0.2f}));
    Hold(0.1f);
    nb::Input::BeginFrame();
    nb::Touch::FingerUp(12, ScreenOf({6, 9}));
    nb::Touch::FingerDown(13, ScreenOf({6, 8}));  // now a fresh finger steers
    Hold(0.2f);
    nb::Input::BeginFrame();
    nb::Touch::FingerUp(13, ScreenOf({6, 8}));
    Hold(3.0f);
    EXPECT_LT(nb::Vector2::Distance(Body(), {6, 8}), 0.4f) << "the destination outlives the finger";
}

}  // namespace
