// Internal to engine/render: the renderer's state and the steps its files share. Renderer.cpp
// owns the GL programs and the state, RendererFrame.cpp draws the world and the fog,
// RendererScreen.cpp queues the screen-space list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/GLES.h"
#include "engine/render/Renderer.h"

namespace nb::render_detail {

struct Overlay {
    int id;
    int order;
    std::function<void()> draw;
};

struct State {
    bool initialized = false;
    bool headless = true;
    uint64_t generation = 0;  // 0 = no usable GL context
    uint64_t nextGeneration = 1;
    GLuint program = 0, fogProgram = 0, vao = 0, fogVao = 0, vbo = 0, ibo = 0;
    GLint uVP = -1, uTex = -1, uMask = -1, uFog = -1, uAmount = -1, uScreen = -1;
    int systemId = 0, resetHookId = 0;
    DrawList world, screen;
    std::vector<uint32_t> sortedIndices;
    std::vector<Rect> clipStack;
    std::vector<Overlay> overlays;
    int nextOverlayId = 1;
    std::string screenshotPath;
    RenderStats stats, frameStats;
    // What this frame put on screen, folded into one number, so a loop can tell that the
    // picture did not change and slow down (see FramePacer).
    uint64_t frameHash = 0, lastHash = 0;
    bool unchanged = false;
};

// Folds `bytes` of `data` into the frame's picture hash.
void Fold(uint64_t& h, const void* data, size_t bytes);
State& S();

// Sorts (world only), merges runs that share texture, blend and clip, and draws them.
void DrawPass(State& s, DrawList& list, const float vp[16], bool sortItems, int targetH);
// Orthographic projection onto the drawable's pixels, origin bottom-left.
void PixelProjection(float m[16], int w, int h);

}  // namespace nb::render_detail
