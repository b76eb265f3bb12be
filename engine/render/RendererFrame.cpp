// One frame: every camera's view of the world, the fog composite, then the screen-space list.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/GLES.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererState.h"
#include "engine/render/Shader.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/Window.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/InstanceRegistry.h"
#include "engine/scene/World.h"

namespace nb {

using namespace render_detail;

namespace {

// Blends the fog over the finished world. It runs after the camera loop, so a camera that draws
// the mask has done so by then, and before the screen list, which therefore stays undarkened.
void DrawFog(State& s) {
    float amount = Shader::GetGlobalFloat("_FogAmount", 0.0f);
    auto mask = Shader::GetGlobalTexture("_ViewMask");
    if (amount <= 0 || !mask || !mask->colorTexture()) return;
    Color fog = Shader::GetGlobalColor("_FogColor", Color{0.02f, 0.02f, 0.05f, 0.92f});
    // Fog colour and amount are not part of any draw list, so without these folds a change in the
    // fog alone would pass as an unchanged frame.
    Fold(s.frameHash, &fog, sizeof fog);
    Fold(s.frameHash, &amount, sizeof amount);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Screen::width, Screen::height);
    glUseProgram(s.fogProgram);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mask->colorTexture());
    glUniform1i(s.uMask, 0);
    glUniform4f(s.uFog, fog.r, fog.g, fog.b, fog.a);
    glUniform1f(s.uAmount, Mathf::Clamp01(amount));
    glUniform2f(s.uScreen, static_cast<float>(Screen::width), static_cast<float>(Screen::height));
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(s.fogVao);
    // No vertex data is needed: the shader turns vertex numbers 0, 1 and 2 into (-1,-1), (3,-1)
    // and (-1,3), one triangle that covers the whole screen.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++s.frameStats.drawCalls;
}

}  // namespace

void Renderer::RenderFrame() {
    State& s = S();
    if (!s.initialized) return;
    // Particles move in headless runs too, so their data stays true for tests and the bot.
    static std::vector<ParticleSystem*> particles;  // reused: no allocation per frame
    InstanceRegistry<ParticleSystem>::Active(particles);
    for (ParticleSystem* p : particles)
        if (p->enabled()) p->Simulate(Time::deltaTime);
    // The queue is emptied here too, or screen drawing queued before a skipped frame would pile
    // up. Clearing the path ends a pending screenshot request that cannot be met.
    if (s.headless || s.generation == 0) {
        s.screen.Clear();
        s.clipStack.clear();
        if (!s.screenshotPath.empty()) {
            Debug::LogWarning("Renderer: no screenshot in a headless run ('" + s.screenshotPath + "')");
            s.screenshotPath.clear();
        }
        return;
    }
    Window::RefreshSize();
    s.frameStats = {};
    // The size goes into the starting value, width in the upper 32 bits, so a resize alone already
    // changes the hash.
    s.frameHash = 0x84222325cbf29ce4ull ^ (static_cast<uint64_t>(Screen::width) << 32 | Screen::height);

    // Every renderer that may be drawn, in creation order, with its sorting group.
    struct Entry {
        RenderComponent* r;
        int layer;
        int group;
        bool grouped;
    };
    // Gathered once per frame and then filtered for each camera, so the scene is walked only once.
    std::vector<Entry> entries;
    for (GameObject* go : World::Get().objects()) {
        if (!go || !go->activeInHierarchy()) continue;
        for (auto& c : go->components()) {
            auto* r = dynamic_cast<RenderComponent*>(c.get());
            if (!r || !r->enabled()) continue;
            SortingGroup* g = go->GetComponentInParent<SortingGroup>();
            // A renderer without a group gets order 0, the same as a group whose order is 0; the
            // separate flag keeps the two apart.
            entries.push_back({r, go->layer, g ? g->sortingOrder : 0, g != nullptr});
        }
    }

    std::vector<Camera*> cams = Camera::allCameras();
    // Cameras with a lower depth draw first, so later ones paint over them; equal depths keep
    // their order in the list.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    bool screenCleared = false;
    for (Camera* cam : cams) {
        if (cam->targetTexture) {
            if (!cam->targetTexture->BindTarget()) continue;
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, Screen::width, Screen::height);
            // Only a camera that draws to the screen counts, as clearing an off-screen target
            // leaves the old screen pixels in place.
            screenCleared = screenCleared || cam->clearFlags == CameraClearFlags::SolidColor;
        }
        if (cam->clearFlags == CameraClearFlags::SolidColor) {
            Color bg = cam->backgroundColor;
            Fold(s.frameHash, &bg, sizeof bg);
            glClearColor(bg.r, bg.g, bg.b, bg.a);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        RenderContext ctx;
        ctx.camera = cam;
        // A view 720 pixels high with orthographicSize 5 spans 10 units, which gives 72 pixels per
        // unit. The lower bound avoids dividing by zero.
        ctx.pixelsPerUnit =
            static_cast<float>(cam->pixelHeight()) / (2.0f * std::max(1e-4f, cam->orthographicSize));
        s.world.Clear();
        for (const Entry& e : entries) {
            // Layer 3 tests bit 8 of the mask. The & 31 keeps the shift within the 32 bits.
            if (!(cam->cullingMask & (1u << (e.layer & 31)))) continue;
            ctx.groupOrder = e.group;
            ctx.grouped = e.grouped;
            World::Safe(e.r, "render", [&] { e.r->Collect(s.world, ctx); });
            s.world.End();
        }
        float vp[16];
        cam->ViewProjection(vp);
        DrawPass(s, s.world, vp, true, cam->pixelHeight());
    }
    // The last camera may have left an off-screen target bound, so the screen is bound again
    // before the fallback clear and the fog.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Screen::width, Screen::height);
    if (!screenCleared) {  // no camera draws the screen: show a plain backdrop, not stale pixels
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    DrawFog(s);

    auto overlays = s.overlays;  // an overlay may add or remove overlays while drawing
    for (auto& o : overlays) World::Safe(nullptr, "render overlay", o.draw);
    float pix[16];
    PixelProjection(pix, Screen::width, Screen::height);
    DrawPass(s, s.screen, pix, false, Screen::height);
    s.screen.Clear();
    s.clipStack.clear();
    s.world.Clear();
    // Index buffer bindings are stored in the bound vertex array, so leaving ours bound would let
    // other GL code change it.
    glBindVertexArray(0);
    s.stats = s.frameStats;
    // Must come before lastHash is overwritten, or the frame would be compared with itself.
    s.unchanged = s.frameHash == s.lastHash;
    s.lastHash = s.frameHash;

    if (!s.screenshotPath.empty()) {
        // The path is taken out before saving, so a failed save is not tried again on the next
        // frame.
        std::string path = std::move(s.screenshotPath);
        s.screenshotPath.clear();
        if (Window::SavePNG(path)) Debug::Log("Renderer: screenshot written to " + path);
    }
}

}  // namespace nb
