/*
 * Draws small scenes into the hidden 200 x 300 window and reads the pixels back to check sprites,
 * lines, fog, meshes, text, screen drawing and screenshots. The fixture sets up one main camera
 * looking straight down; AddSprite fills the scene, Render draws one frame, and ScreenOf finds the
 * pixel where a world point should appear. ScreenOf and Pixels both count rows from the bottom, so
 * no flip is needed between them. Screen drawing is different: it is queued before Render and
 * lasts for one frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "RenderTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/GLES.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"

using namespace nb;

namespace {

// Makes a picture with two flat halves, which lets a test see which way it faces. World size is
// pixels divided by ppu: 100 pixels at 100 give 1 unit, 64 at 6.4 give 10.
std::shared_ptr<Sprite> SolidSprite(int w, int h, Color left, Color right, float ppu) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color c = x < w / 2 ? left : right;
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(c.r * 255);
            p[1] = static_cast<uint8_t>(c.g * 255);
            p[2] = static_cast<uint8_t>(c.b * 255);
            p[3] = static_cast<uint8_t>(c.a * 255);
        }
    auto tex = Texture::FromPixels(w, h, px.data());
    // Point filtering keeps the edge between the halves sharp; bilinear would mix the two colours
    // there.
    tex->filter = TextureFilter::Point;
    return Sprite::Create(tex, {}, {0.5f, 0.5f}, ppu);
}

// Camera at the origin with 10 world units of height on screen (200 x 300 pixels: 30 px per unit).
class RenderPixelTest : public test::GLTest {
protected:
    // Belongs to the current world: a World::Reset leaves this pointer stale until SetUp makes a
    // new camera.
    Camera* cam = nullptr;
    void SetUp() override {
        test::GLTest::SetUp();
        if (IsSkipped()) return;
        GameObject* go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform()->SetPosition({0, 10, 0});
        cam = go->AddComponent<Camera>();
        cam->orthographicSize = 5;
        cam->backgroundColor = Color::black();
    }
    // The default rotation of 90 degrees about x lays the upright sprite flat on the floor, facing
    // the camera above.
    SpriteRenderer* AddSprite(Vector3 pos, std::shared_ptr<Sprite> s, Vector3 euler = {90, 0, 0}) {
        GameObject* go = GameObject::Create("sprite");
        go->transform()->SetPosition(pos);
        go->transform()->SetLocalEulerAngles(euler);
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->SetSprite(std::move(s));
        return sr;
    }
    // Draws without a World frame, so nothing is updated and the buffers are not swapped before
    // the pixels are read.
    test::Pixels Render() {
        Renderer::RenderFrame();
        return test::Pixels::Read();
    }
    Vector2 ScreenOf(Vector3 world) {
        Vector3 s = cam->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
};

TEST_F(RenderPixelTest, ATintedSpriteShowsTheTintInsideAndTheBackgroundOutside) {
    auto* sr = AddSprite({1, 0, 1}, SolidSprite(100, 100, Color::white(), Color::white(), 100));
    sr->color = {1.0f, 0.5f, 0.0f, 1};
    auto px = Render();
    // With 30 px per unit around the centre (100, 150), these land on pixels (130, 180) and (40,
    // 90).
    Vector2 in = ScreenOf({1, 0, 1}), out = ScreenOf({-2, 0, -2});
    Color c = px.At(static_cast<int>(in.x), static_cast<int>(in.y));
    EXPECT_NEAR(c.r, 1.0f, 0.02f);
    EXPECT_NEAR(c.g, 0.5f, 0.02f);
    EXPECT_NEAR(c.b, 0.0f, 0.02f);
    EXPECT_LT(test::Luma(px.At(static_cast<int>(out.x), static_cast<int>(out.y))), 0.02f);
    // 1 unit wide at 30 px per unit.
    int covered = 0;
    for (int x = 0; x < px.w; ++x) covered += px.At(x, static_cast<int>(in.y)).r > 0.5f;
    EXPECT_NEAR(covered, 30, 1);
}

// Each swap fences its frame and waits for the one before: many swaps in a row raise no GL
// error and leave the picture as drawn.
TEST_F(RenderPixelTest, FramesSwappedInARowDrawWithoutGLErrors) {
    AddSprite({0, 0, 0}, SolidSprite(100, 100, Color::white(), Color::white(), 100));
    for (int i = 0; i < 5; ++i) {
        Renderer::RenderFrame();
        Window::SwapBuffers();
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    Vector2 mid = ScreenOf({0, 0, 0});
    // Drawn again before reading, because the back buffer's contents are undefined after a swap.
    EXPECT_GT(test::Luma(Render().At(static_cast<int>(mid.x), static_cast<int>(mid.y))), 0.9f);
}

// Glyph atlases keep one byte a texel; on screen that must be exactly the premultiplied white
// RGBA image it stands for, texel by texel and through bilinear filtering.
TEST_F(RenderPixelTest, ACoverageTextureDrawsExactlyAsTheWhiteImageItStandsFor) {
    const int w = 16, h = 8;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    auto coverage = std::make_shared<Texture>();
    // Set before Resize, so that the buffer gets one byte a texel instead of four; the size check
    // below confirms it before the loop writes.
    coverage->SetCoverageOnly();
    coverage->Resize(w, h);
    ASSERT_EQ(coverage->pixels().size(), static_cast<size_t>(w) * h);
    for (int i = 0; i < w * h; ++i) {
        // Spreads varied coverage over the rows, so that a shifted or swapped texel would show.
        // For i = 17: 17 * 37 + 1 * 11 = 640, and 640 % 256 = 128.
        uint8_t v = static_cast<uint8_t>((i * 37 + i / w * 11) % 256);
        coverage->pixels()[i] = v;
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = v;
    }
    // The bytes were written straight into the buffer, so the texture has to be told that they
    // need uploading.
    coverage->MarkDirty();
    auto white = Texture::FromPixels(w, h, rgba.data());
    cam->backgroundColor = {0.2f, 0.5f, 0.8f, 1};  // alpha shows only over a coloured floor
    for (TextureFilter filter : {TextureFilter::Point, TextureFilter::Bilinear}) {
        std::vector<test::Pixels> shots;
        for (const auto& tex : {coverage, white}) {
            tex->filter = filter;
            // At 3.3 texels per unit a texel covers about 9.1 pixels, so bilinear filtering has
            // many in-between values to compare.
            SpriteRenderer* sr = AddSprite({0, 0, 0}, Sprite::Create(tex, {}, {0.5f, 0.5f}, 3.3f));
            shots.push_back(Render());
            // Removed at once; otherwise the second shot would show both sprites blended over each
            // other.
            World::Get().DestroyImmediate(sr->gameObject());
        }
        // Compared inside EXPECT_TRUE so that a failure does not print the 240000 bytes of each
        // picture.
        EXPECT_TRUE(shots[0].rgba == shots[1].rgba) << static_cast<int>(filter);
        Vector2 mid = ScreenOf({0, 0, 0});
        EXPECT_GT(test::Luma(shots[0].At(static_cast<int>(mid.x), static_cast<int>(mid.y))), 0.05f);
    }
}

TEST_F(RenderPixelTest, PicturesFaceRightAtNinetyZeroZeroAndLeftAtTheMirrorRotation) {
    // Art faces +x: its right half (green) is its front.
    auto art = SolidSprite(100, 100, Color::red(), Color::green(), 100);
    struct Case {
        Vector3 euler;
        bool frontOnRight;
    } cases[] = {{{90, 0, 0}, true}, {{260, -90, -90}, false}};
    for (const Case& k : cases) {
        // Clears the sprite of the previous case along with the camera, so SetUp has to run again
        // before ScreenOf can use cam.
        World::Reset();
        SetUp();
        AddSprite({0, 0, 0}, art, k.euler);
        auto px = Render();
        // The sprite reaches 15 px to either side of the centre; these points lie 9 px out, well
        // inside each half.
        Vector2 left = ScreenOf({-0.3f, 0, 0}), right = ScreenOf({0.3f, 0, 0});
        Color l = px.At(static_cast<int>(left.x), static_cast<int>(left.y));
        Color r = px.At(static_cast<int>(right.x), static_cast<int>(right.y));
        EXPECT_EQ(r.g > 0.5f, k.frontOnRight) << "euler " << k.euler.x;
        EXPECT_EQ(l.g > 0.5f, !k.frontOnRight) << "euler " << k.euler.x;
    }
}

TEST_F(RenderPixelTest, HigherSortingOrderDrawsOnTopThenHigherObjectsThenLaterOnes) {
    auto red = SolidSprite(64, 64, Color::red(), Color::red(), 64);
    auto blue = SolidSprite(64, 64, Color::blue(), Color::blue(), 64);
    auto* top = AddSprite({0, 0, 0}, red);
    top->sortingOrder = 3;
    // At height 5 this sprite is nearer to the camera at 10, yet sortingOrder is compared first,
    // so red stays visible until both orders are equal.
    AddSprite({0, 5, 0}, blue);  // higher up but lower order
    Vector2 c = ScreenOf({0, 0, 0});
    EXPECT_GT(Render().At(static_cast<int>(c.x), static_cast<int>(c.y)).r, 0.9f);
    top->sortingOrder = 0;  // same order: the higher object wins
    EXPECT_GT(Render().At(static_cast<int>(c.x), static_cast<int>(c.y)).b, 0.9f);
}

TEST_F(RenderPixelTest, SpritesSharingATextureAreDrawnInOneCall) {
    auto s = SolidSprite(16, 16, Color::white(), Color::white(), 64);
    for (int i = 0; i < 200; ++i)
        AddSprite({static_cast<float>(i % 10) - 5, 0, static_cast<float>(i / 10) - 10}, s);
    Render();
    EXPECT_EQ(Renderer::lastFrameStats().drawCalls, 1);
    EXPECT_EQ(Renderer::lastFrameStats().quads, 200);
}

TEST_F(RenderPixelTest, LineWidthAtItsEndsFollowsTheWidthCurve) {
    auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
    line->SetPositions({{-2, 0, -3}, {-2, 0, 3}});  // runs up the screen
    line->widthCurve = AnimationCurve{{0, 1.0f}, {1, 0.25f}};
    line->widthMultiplier = 2.0f;  // 2 units = 60 px at the start, 15 px at the end
    auto px = Render();
    // Counts the bright pixels in the row at height z. Halfway along, the curve gives 0.625, so
    // the line is 1.25 units or 37.5 px wide.
    auto widthAt = [&](float z) {
        Vector2 p = ScreenOf({-2, 0, z});
        int n = 0;
        for (int x = 0; x < px.w; ++x) n += px.At(x, static_cast<int>(p.y)).r > 0.5f;
        return n;
    };
    EXPECT_NEAR(widthAt(-2.95f), 60, 2);
    EXPECT_NEAR(widthAt(2.95f), 15, 2);
    EXPECT_NEAR(widthAt(0), 37.5f, 2);
}

TEST_F(RenderPixelTest, FogDarkensOutsideTheMaskHoleOnly) {
    AddSprite({0, 0, 0}, SolidSprite(64, 64, Color::white(), Color::white(), 6.4f));  // white floor, 10 units
    GameObject* maskGo = GameObject::Create("mask cam");
    maskGo->transform()->SetPosition({0, 10, 0});
    // Same position and size as the main camera, so a place in the mask matches the same place on
    // the screen.
    Camera* mc = maskGo->AddComponent<Camera>();
    mc->orthographicSize = 5;
    mc->backgroundColor = Color::black();
    // Layer 30 is split between the cameras: this one sees nothing else, and the main one leaves
    // it out, so the hole sprite shapes the mask without appearing in the picture itself.
    mc->cullingMask = 1u << 30;
    // The lower depth makes this camera draw first, so the mask is filled before the main picture
    // uses it for the fog.
    mc->depth = -1;
    auto rt =
        std::make_shared<RenderTexture>(Screen::width / 2, Screen::height / 2, 0, RenderTextureFormat::R8);
    ASSERT_TRUE(rt->Create());
    mc->targetTexture = rt;
    cam->cullingMask = ~(1u << 30);
    Shader::SetGlobalTexture("_ViewMask", rt);
    Shader::SetGlobalFloat("_FogAmount", 1.0f);
    Shader::SetGlobalColor("_FogColor", {0, 0, 0, 1});
    auto* hole = AddSprite({1, 0, 1}, SolidSprite(64, 64, Color::white(), Color::white(), 64));  // 1 unit
    hole->gameObject()->layer = 30;
    auto px = Render();
    Vector2 in = ScreenOf({1, 0, 1}), out = ScreenOf({-2, 0, -3});
    EXPECT_GT(test::Luma(px.At(static_cast<int>(in.x), static_cast<int>(in.y))), 0.9f);
    EXPECT_LT(test::Luma(px.At(static_cast<int>(out.x), static_cast<int>(out.y))), 0.05f);
    // The mask holds white only where the hole is.
    auto mask = rt->ReadPixels();
    ASSERT_EQ(mask.size(), static_cast<size_t>(rt->width() * rt->height()));
    // The mask has half the screen's resolution and one byte a pixel, so screen pixel (130, 180)
    // is read at (65, 90).
    EXPECT_GT(mask[static_cast<size_t>(in.y / 2) * rt->width() + static_cast<size_t>(in.x / 2)], 240);
    EXPECT_EQ(mask[static_cast<size_t>(out.y / 2) * rt->width() + static_cast<size_t>(out.x / 2)], 0);
    // Without fog the same place is bright.
    Shader::SetGlobalFloat("_FogAmount", 0.0f);
    auto clear = Render();
    EXPECT_GT(test::Luma(clear.At(static_cast<int>(out.x), static_cast<int>(out.y))), 0.9f);
}

TEST_F(RenderPixelTest, TranslucentFanMeshBlendsItsTintOverTheFloor) {
    GameObject* go = GameObject::Create("cone");
    auto* mf = go->AddComponent<MeshFilter>();
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{0, 0, 0}, {-2, 0, 4}, {2, 0, 4}};
    mesh->SetTriangles({0, 1, 2});
    mf->SetMesh(mesh);
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->material()->SetColor("_TintColor", {1, 1, 0, 0.5f});
    auto px = Render();
    // At z = 2 the triangle spans x from -1 to 1, so this point is well inside. Half of yellow
    // over the black background gives (0.5, 0.5, 0).
    Vector2 p = ScreenOf({0, 0, 2});
    Color c = px.At(static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_NEAR(c.r, 0.5f, 0.03f);
    EXPECT_NEAR(c.g, 0.5f, 0.03f);
    EXPECT_NEAR(c.b, 0.0f, 0.03f);
}

TEST_F(RenderPixelTest, WorldLabelsAndScreenTextDrawGlyphs) {
    GameObject* go = GameObject::Create("label");
    go->transform()->SetLocalEulerAngles({90, 0, 0});
    go->transform()->SetPosition({0, 0, -3});
    auto* tm = go->AddComponent<TextMesh>();
    tm->text = "HHHH";
    tm->fontSize = 100;
    tm->characterSize = 0.1f;  // 1 unit tall = 30 px
    auto font = Font::Default(24);
    ASSERT_TRUE(font);
    Renderer::DrawText(font.get(), "Score", {0, 250, 200, 50}, {TextAlign::Center, TextVAlign::Middle},
                       Color::green());
    auto px = Render();
    int world = 0, screen = 0;
    for (int y = 0; y < px.h; ++y)
        for (int x = 0; x < px.w; ++x) {
            Color c = px.At(x, y);
            // The label is white and the score green, so red tells them apart. The score's
            // rectangle starts at row 250, which also keeps the two counts separate.
            world += c.r > 0.5f && c.g > 0.5f;
            screen += c.g > 0.5f && c.r < 0.2f && y >= 250;
        }
    EXPECT_GT(world, 100);
    EXPECT_GT(screen, 50);
    // The screen list empties after each frame.
    Render();
    // Four quads are the four letters of the label, which lives in the world and is drawn again;
    // the five of "Score" are gone.
    EXPECT_EQ(Renderer::lastFrameStats().quads, 4);
}

TEST_F(RenderPixelTest, NineSlicedScreenSpritesKeepTheirCornersAndClipRectsCut) {
    auto s = SolidSprite(30, 30, Color::red(), Color::red(), 100);
    // Borders of 10 px cut the picture into nine parts. The corners stay 10 x 10 while the rest
    // stretches to 180 x 100.
    s->border[0] = s->border[1] = s->border[2] = s->border[3] = 10;
    Renderer::DrawSprite({10, 10, 180, 100}, s.get(), Color::white(), true);
    Renderer::PushClipRect({0, 150, 100, 150});
    Renderer::DrawQuad({0, 150, 200, 150}, nullptr, {0, 0, 1, 1}, Color::blue());
    // The clip is popped before Render, so it has to be stored with the quad when that is queued.
    // It cuts the quad at x = 100, between the two blue probes.
    Renderer::PopClipRect();
    auto px = Render();
    EXPECT_GT(px.At(15, 15).r, 0.9f);
    EXPECT_GT(px.At(185, 105).r, 0.9f);
    EXPECT_GT(px.At(50, 200).b, 0.9f);
    EXPECT_LT(px.At(150, 200).b, 0.1f);
    // Nine quads for the sliced sprite and one for the clipped rectangle, which still counts as
    // one.
    EXPECT_EQ(Renderer::lastFrameStats().quads, 10);
}

TEST_F(RenderPixelTest, ARequestedScreenshotIsWrittenAfterTheFrame) {
    AddSprite({0, 0, 0}, SolidSprite(8, 8, Color::white(), Color::white(), 8));
    // The process id keeps test runs going on at the same time from writing to the same file.
    auto path = std::filesystem::temp_directory_path() / ("nb_shot_" + std::to_string(::getpid()) + ".png");
    // This only registers the request; the file appears once a frame has been drawn, and the
    // pending flag then clears.
    Renderer::RequestScreenshot(path.string());
    EXPECT_TRUE(Renderer::screenshotPending());
    World::Get().Frame(0.016f);  // through the World's render phase
    EXPECT_FALSE(Renderer::screenshotPending());
    auto tex = Texture::LoadFile(path.string());
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), Screen::width);
    std::filesystem::remove(path);
}

}  // namespace
