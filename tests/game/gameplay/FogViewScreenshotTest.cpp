// Real frames under GL (SDL_VIDEODRIVER=offscreen): a fog level is dark except for the clear
// circle around the player, and the first tutorial level shows its hint. Each test writes its
// frame as a PNG into test-output/shots/ (build folder) for a look.
#include <filesystem>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Window.h"
#include "game/gameplay/FieldOfView.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/LevelData.h"
#include "tests/engine/render/ScreenPixels.h"
#include "tests/game/GameFixture.h"

using namespace nb;

namespace {

class FogViewScreenshotTest : public nbtest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Renderer::Shutdown();
        WindowDesc d;
        d.width = 540;
        d.height = 960;
        d.hidden = true;
        d.vsync = false;
        // One window for the process, as the renderer tests do: the GL driver is loaded once.
        static std::string openError;
        static bool tried = false;
        if (!tried) {
            tried = true;
            if (!Window::Open(d, &openError) && openError.empty()) openError = "window failed";
        }
        if (!openError.empty()) FAIL() << "no GL ES context: " << openError;
        std::string err;
        if (!Renderer::Init(false, &err)) FAIL() << "renderer init failed: " << err;
        Window::RefreshSize();
        std::filesystem::create_directories(shots_);
    }
    const std::string shots_ = std::string(NB_TEST_OUTPUT_DIR) + "/shots/";
    void TearDown() override {
        Resources::PopSearchPath();
        GameFixture::TearDown();  // shuts the renderer down; the window stays for the next test
    }
    void StartLevel(const char* area) {
        Resources::PushSearchPath(std::string(NB_SOURCE_DIR "/tests/fixtures/") + area);
        // The level's managers only: no screens over the level in these frames.
        for (const char* m : {"Prefabs/Managers/AudioManager", "Prefabs/Managers/FollowPlayer"}) {
            auto prefab = Resources::Load<Prefab>(m);
            ASSERT_TRUE(prefab) << m;
            Instantiate(*prefab);
        }
        GameObject::Create("GameController")->AddComponent<GameController>();
        Frames(1);
        GameController::Instance()->SpawnLevel(area == std::string("camera") ? 1 : 0);
    }
    // Luma of a screen pixel (origin bottom-left) of the last frame.
    float LumaAt(const std::vector<uint8_t>& rgba, Vector2 p) const {
        const int w = Window::drawableWidth(), h = Window::drawableHeight();
        const int x = Mathf::Clamp(static_cast<int>(p.x), 0, w - 1),
                  y = Mathf::Clamp(static_cast<int>(p.y), 0, h - 1);
        const uint8_t* px = &rgba[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
        return (0.299f * px[0] + 0.587f * px[1] + 0.114f * px[2]) / 255.0f;
    }
};

TEST_F(FogViewScreenshotTest, AFogLevelIsDarkOutsideTheClearCircleAroundThePlayer) {
    StartLevel("camera");  // Level_002: a fog level
    Seconds(2.0f);
    EXPECT_EQ(Shader::GetGlobalFloat("_FogAmount"), 0.0f) << "no fog before the mask is out";
    Seconds(2.0f);  // ActiveFog at 0.15 s, the mask out 3 s later, shrunk 0.25 s after that
    ASSERT_EQ(Shader::GetGlobalFloat("_FogAmount"), 1.0f);
    Frames(1);
    ASSERT_TRUE(Window::SavePNG(shots_ + "fog_level.png"));
    const std::vector<uint8_t> rgba = Window::ReadPixels();
    GameObject* body = GameObject::FindGameObjectWithTag("Player");
    ASSERT_TRUE(body);
    const Vector3 s = Camera::main()->WorldToScreenPoint(body->transform()->position());
    const Vector3 far =
        Camera::main()->WorldToScreenPoint(body->transform()->position() + Vector3{0, 0, 5.5f});
    const float inside = LumaAt(rgba, {s.x + 20, s.y - 20});
    const float outside = LumaAt(rgba, {far.x, far.y});
    EXPECT_GT(inside, 0.2f);
    EXPECT_LT(outside, 0.12f);
    EXPECT_GT(inside, outside * 3.0f);
}

TEST_F(FogViewScreenshotTest, TheFirstTutorialLevelShowsItsHint) {
    StartLevel("tutorial");
    Seconds(1.2f);
    Frames(1);
    ASSERT_TRUE(Window::SavePNG(shots_ + "tutorial_level.png"));
    // The hint shown is drawn: hiding it for a frame changes what the player sees.
    LevelData* level = FindObjectOfType<LevelData>();
    ASSERT_TRUE(level && !level->maskTuts.empty());
    GameObject* hint = level->maskTuts[level->currentMask].get();
    ASSERT_TRUE(hint && hint->activeInHierarchy());
    const Rect screen{0, 0, float(Window::drawableWidth()), float(Window::drawableHeight())};
    EXPECT_GT(test::DrawnShare(hint, screen, [this] { Frames(1); }), 0.02f);
}

// Drawn frames keep each cone's fan current: the frame that moves a guard draws its new fan.
TEST_F(FogViewScreenshotTest, DrawnFramesRebuildTheConeOfAMovedGuard) {
    StartLevel("camera");
    auto prefab = Resources::Load<Prefab>("Prefabs/Enemy");
    ASSERT_TRUE(prefab);
    Instantiate(*prefab)->transform()->SetPosition({2.5f, 0, 2});
    Seconds(0.5f);
    FieldOfView* fov = FindObjectOfType<FieldOfView>();
    ASSERT_TRUE(fov && fov->viewMesh && fov->transform()->parent());
    Transform* body = fov->transform()->parent();
    const int before = fov->rebuildCount();
    body->SetPosition(body->position() + Vector3{0.25f, 0, 0});
    Frames(1);
    EXPECT_GT(fov->rebuildCount(), before);
    ASSERT_FALSE(fov->viewMesh->vertices.empty());
    std::vector<Vector3> drawn = fov->viewMesh->vertices;
    fov->RebuildFieldOfViewMesh();  // the guard walks on after the fan is drawn: near, not equal
    ASSERT_EQ(fov->viewMesh->vertices.size(), drawn.size());
    for (size_t k = 0; k < drawn.size(); ++k)
        EXPECT_LT((fov->viewMesh->vertices[k] - drawn[k]).magnitude(), 0.01f) << k;
}

}  // namespace
