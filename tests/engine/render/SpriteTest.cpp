/*
 * Builds a small atlas on disk and checks how sprites are cut from its image and JSON frame table,
 * including missing names and frames that reach past the image. The fixture makes its own folder
 * the content root, so loads take the same Resources path as real content, and then puts the old
 * root back. The last test uses the root already in force and skips when that atlas is absent.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/assets/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/render/Window.h"

using namespace nb;
namespace fs = std::filesystem;

namespace {

// A throw-away content folder with one atlas: a 8x4 image, left half red, right half green.
class SpriteTest : public ::testing::Test {
protected:
    // The old root is saved first: TearDown runs even if the assertion below fails, and it
    // restores whatever was saved.
    void SetUp() override {
        oldRoot_ = Resources::ContentRoot();
        // The process id keeps test runs going on at the same time out of each other's folder.
        dir_ = fs::temp_directory_path() / ("nb_sprite_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "art");
        std::vector<uint8_t> px(8 * 4 * 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                // Pixel (5, 2) starts at byte (2 * 8 + 5) * 4 = 84.
                uint8_t* p = &px[(y * 8 + x) * 4];
                p[0] = x < 4 ? 255 : 0;
                p[1] = x < 4 ? 0 : 255;
                p[2] = 0;
                p[3] = 255;
            }
        ASSERT_TRUE(WritePNG((dir_ / "art/test.png").string(), 8, 4, px.data()));
        // The unnamed stream closes at the end of this statement, so the JSON is complete before
        // anything loads it.
        std::ofstream(dir_ / "art/test.json")
            << R"({"texture": "test.png", "width": 8, "height": 4, "frames": {
            "red": {"x": 0, "y": 0, "w": 4, "h": 4, "px": 0.5, "py": 0.25, "border": [1, 1, 1, 1]},
            "huge": {"x": 6, "y": 0, "w": 40, "h": 40, "px": 0.5, "py": 0.5, "border": [0, 0, 0, 0]}}})";
        Resources::SetContentRoot(dir_.string());
        Resources::ClearCache();
    }
    void TearDown() override {
        Resources::SetContentRoot(oldRoot_);
        Resources::ClearCache();
        fs::remove_all(dir_);
    }
    fs::path dir_;
    std::string oldRoot_;
};

TEST_F(SpriteTest, AtlasFramesLoadWithRectPivotBorderAndUv) {
    auto s = Resources::Load<Sprite>("art/test/red");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->rect, (Rect{0, 0, 4, 4}));
    EXPECT_EQ(s->pivot, (Vector2{0.5f, 0.25f}));
    EXPECT_EQ(s->border[2], 1.0f);
    // The frame covers 4 of 8 pixels across and 4 of 4 down.
    EXPECT_EQ(s->uv(), (Rect{0, 0, 0.5f, 1}));
    // 4 pixels make 0.04 units, which is 100 pixels to the unit.
    EXPECT_NEAR(s->sizeInUnits().x, 0.04f, 1e-6f);
    // Pixels are premultiplied and the frame's tiled copy holds only the frame.
    const auto& tiled = s->TiledTexture();
    ASSERT_EQ(tiled->width(), 4);
    EXPECT_EQ(tiled->pixels()[0], 255);
    EXPECT_EQ(tiled->pixels()[1], 0);
    EXPECT_EQ(Resources::Load<Sprite>("art/test/red"), s);
}

TEST_F(SpriteTest, WholeImagesMissingFramesAndOversizedFrames) {
    auto whole = Resources::Load<Sprite>("art/test");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->rect, (Rect{0, 0, 8, 4}));
    EXPECT_EQ(Resources::Load<Texture>("art/test")->width(), 8);
    EXPECT_EQ(Resources::Load<Sprite>("art/test/nope"), nullptr);
    EXPECT_EQ(Resources::Load<Sprite>("art/none/red"), nullptr);
    // A frame reaching past the image is clipped to it instead of sampling outside.
    auto huge = Resources::Load<Sprite>("art/test/huge");
    ASSERT_TRUE(huge);
    // Starting at x = 6 in an image 8 wide leaves 2 columns of the 40 asked for.
    EXPECT_EQ(huge->rect, (Rect{6, 0, 2, 4}));
}

TEST(SpriteContentTest, TheGeneratedCharacterAtlasLoads) {
    if (!Resources::Exists("art/characters")) GTEST_SKIP() << "character atlas not generated";
    auto s = Resources::Load<Sprite>("art/characters/player_0");
    ASSERT_TRUE(s);
    EXPECT_GT(s->rect.width, 0);
    // A missing "width" key reads as 0, which no loaded texture should match.
    EXPECT_EQ(s->texture->width(), Resources::LoadJson("art/characters")->value("width", 0));
}

}  // namespace
