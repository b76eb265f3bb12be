/*
 * Builds the demo scene, runs three World frames on a real GL context and compares two spots of
 * the picture: one lit, one in the fog. The image is saved as well, after its folder has been
 * created.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "RenderTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderDemo.h"
#include "engine/render/Shader.h"

using namespace nb;

namespace {

class RenderDemoTest : public test::GLTest {};

// Renders the demo scene and keeps the picture at <build folder>/test-output/render_demo.png for a look.
TEST_F(RenderDemoTest, TheDemoShowsTheLitCircleInsideTheFog) {
    BuildRenderDemoScene();
    ASSERT_TRUE(Camera::main());
    for (int i = 0; i < 3; ++i) World::Get().Frame(0.1f);
    auto px = test::Pixels::Read();
    Vector3 lit = Camera::main()->WorldToScreenPoint({-1.5f, 0, -2.0f});
    EXPECT_GT(test::Luma(px.At(static_cast<int>(lit.x), static_cast<int>(lit.y))), 0.1f);
    // Pixel rows count from the bottom, so this is a spot near the top left corner, where the fog
    // must be dark.
    EXPECT_LT(test::Luma(px.At(5, px.h - 5)), 0.05f);
    std::filesystem::create_directories(NB_TEST_OUTPUT_DIR);
    WritePNG(std::string(NB_TEST_OUTPUT_DIR) + "/render_demo.png", px.w, px.h, px.rgba.data());
    EXPECT_GT(Renderer::lastFrameStats().drawCalls, 2);
}

}  // namespace
