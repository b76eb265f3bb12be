// Frame cost of the world renderer under the software GL driver: 1000 sprites and 20
// vision-cone fans of 100 triangles, drawn by one camera into a 540 x 960 window.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace nb;

namespace {

// The static's initialiser runs once per process. Later calls return the stored result and leave
// err untouched. The renderer is initialised only if the window opened.
bool OpenOnce(std::string& err) {
    static bool ok = [&] {
        WindowDesc d;
        d.hidden = true;
        d.vsync = false;
        return Window::Open(d, &err) && Renderer::Init(false, &err);
    }();
    return ok;
}

// Adds to the current world without clearing it, so callers reset first. With 1000 sprites the
// grid is 40 columns by 25 rows, x from -10 to 9.5 and z from -9 to 7.8. All sprites share one
// texture, while each fan owns its mesh.
void BuildScene(int sprites, int fans, int fanTriangles) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform()->SetPosition({0, 20, 0});
    camGo->AddComponent<Camera>()->orthographicSize = 10;
    std::vector<uint8_t> px(64 * 64 * 4, 200);
    auto sprite = Sprite::Create(Texture::FromPixels(64, 64, px.data()), {}, {0.5f, 0.5f}, 64);
    for (int i = 0; i < sprites; ++i) {
        GameObject* go = GameObject::Create("s");
        go->transform()->SetPosition(
            {static_cast<float>(i % 40) * 0.5f - 10, 0, static_cast<float>(i / 40) * 0.7f - 9});
        go->transform()->SetLocalEulerAngles({90, 0, 0});
        go->AddComponent<SpriteRenderer>()->SetSprite(sprite);
    }
    for (int f = 0; f < fans; ++f) {
        GameObject* go = GameObject::Create("fan");
        go->transform()->SetPosition(
            {static_cast<float>(f % 5) * 4 - 8, 0.1f, static_cast<float>(f / 5) * 4 - 6});
        auto mesh = std::make_shared<Mesh>();
        // Vertex 0 is the apex, so rim point k is stored at index k + 1.
        mesh->vertices.push_back({});
        std::vector<int> tris;
        // One more rim point than triangles: 100 triangles need 101 rim points, 102 vertices in
        // all, and the last triangle is (0, 100, 101). The rim sweeps from -45° to 45° around +z
        // at radius 3.
        for (int k = 0; k <= fanTriangles; ++k) {
            float a = (-45.0f + 90.0f * k / fanTriangles) * Mathf::Deg2Rad;
            mesh->vertices.push_back({std::sin(a) * 3, 0, std::cos(a) * 3});
            if (k < fanTriangles) tris.insert(tris.end(), {0, k + 1, k + 2});
        }
        mesh->SetTriangles(tris);
        go->AddComponent<MeshFilter>()->SetMesh(mesh);
        go->AddComponent<MeshRenderer>()->material()->SetColor("_TintColor", {1, 1, 0.4f, 0.3f});
    }
}

void BM_RenderFrame_1000Sprites_20Fans(benchmark::State& state) {
    std::string err;
    if (!OpenOnce(err)) {
        state.SkipWithError(("no GL: " + err).c_str());
        return;
    }
    // Follows OpenOnce because BuildScene creates a texture, which needs the renderer up.
    World::Reset();
    BuildScene(1000, 20, 100);
    for (auto _ : state) {
        Renderer::RenderFrame();
        Window::SwapBuffers();
    }
    // Figures of the last frame alone, not totals over the iterations.
    state.counters["drawCalls"] = Renderer::lastFrameStats().drawCalls;
    state.counters["triangles"] = Renderer::lastFrameStats().triangles;
    World::Reset();
}
// Wall time also counts waiting in the buffer swap, which this thread's CPU time would miss.
BENCHMARK(BM_RenderFrame_1000Sprites_20Fans)->Unit(benchmark::kMillisecond)->UseRealTime();

// The CPU side alone: collecting, sorting and batching with the null renderer's data path.
void BM_CollectOnly_Headless(benchmark::State& state) {
    World::Reset();
    // Switches the renderer to headless before the scene and its texture are made.
    Renderer::Init(true);
    BuildScene(1000, 20, 100);
    for (auto _ : state) Renderer::RenderFrame();
    World::Reset();
    std::string err;
    // Puts the windowed renderer back, since OpenOnce will not repeat its own Init for a benchmark
    // that runs later. A failure here is ignored.
    Renderer::Init(false, &err);
}
BENCHMARK(BM_CollectOnly_Headless)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
