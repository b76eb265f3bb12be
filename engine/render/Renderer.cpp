#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/GLES.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/Shader.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/Window.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/InstanceRegistry.h"
#include "engine/scene/World.h"

namespace nb {

namespace {

const char* kSpriteVS = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uVP;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uVP * vec4(aPos, 1.0);
}
)";
const char* kSpriteFS = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";
// A full-screen triangle that darkens what the view mask leaves dark.
const char* kFogVS = R"(#version 300 es
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
)";
const char* kFogFS = R"(#version 300 es
precision mediump float;
uniform sampler2D uMask;
uniform vec4 uFog;
uniform float uAmount;
uniform vec2 uScreen;
out vec4 oColor;
void main() {
    float seen = texture(uMask, gl_FragCoord.xy / uScreen).r;
    float a = clamp(uFog.a * uAmount * (1.0 - seen), 0.0, 1.0);
    oColor = vec4(uFog.rgb * a, a);
}
)";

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

void Fold(uint64_t& h, const void* data, size_t bytes) {
    h ^= std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(data), bytes)) +
         0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}
State& S() {
    static State s;
    return s;
}

GLuint Compile(GLenum type, const char* src, std::string* error) {
    GLuint sh = glCreateShader(type);
    glShaderSource(sh, 1, &src, nullptr);
    glCompileShader(sh);
    GLint ok = 0;
    glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(sh, sizeof log, nullptr, log);
        if (error) *error = std::string("shader compile failed: ") + log;
        glDeleteShader(sh);
        return 0;
    }
    return sh;
}

GLuint Link(const char* vs, const char* fs, std::string* error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = std::string("shader link failed: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

bool CreateGL(State& s, std::string* error) {
    if (!SDL_GL_GetCurrentContext()) {
        if (error) *error = "no current GL context (open the window first)";
        return false;
    }
    s.generation = s.nextGeneration++;
    s.program = Link(kSpriteVS, kSpriteFS, error);
    s.fogProgram = Link(kFogVS, kFogFS, error);
    if (!s.program || !s.fogProgram) return false;
    s.uVP = glGetUniformLocation(s.program, "uVP");
    s.uTex = glGetUniformLocation(s.program, "uTex");
    s.uMask = glGetUniformLocation(s.fogProgram, "uMask");
    s.uFog = glGetUniformLocation(s.fogProgram, "uFog");
    s.uAmount = glGetUniformLocation(s.fogProgram, "uAmount");
    s.uScreen = glGetUniformLocation(s.fogProgram, "uScreen");
    glGenVertexArrays(1, &s.vao);
    glGenVertexArrays(1, &s.fogVao);
    glGenBuffers(1, &s.vbo);
    glGenBuffers(1, &s.ibo);
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DrawVertex),
                          reinterpret_cast<void*>(offsetof(DrawVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex),
                          reinterpret_cast<void*>(offsetof(DrawVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DrawVertex),
                          reinterpret_cast<void*>(offsetof(DrawVertex, rgba)));
    glBindVertexArray(0);
    return true;
}

void DestroyGL(State& s) {
    if (s.generation != 0 && SDL_GL_GetCurrentContext()) {
        if (s.program) glDeleteProgram(s.program);
        if (s.fogProgram) glDeleteProgram(s.fogProgram);
        if (s.vao) glDeleteVertexArrays(1, &s.vao);
        if (s.fogVao) glDeleteVertexArrays(1, &s.fogVao);
        if (s.vbo) glDeleteBuffers(1, &s.vbo);
        if (s.ibo) glDeleteBuffers(1, &s.ibo);
    }
    s.program = s.fogProgram = s.vao = s.fogVao = s.vbo = s.ibo = 0;
    s.generation = 0;
}

void PixelProjection(float m[16], int w, int h) {
    for (int i = 0; i < 16; ++i) m[i] = 0;
    m[0] = 2.0f / static_cast<float>(std::max(1, w));
    m[5] = 2.0f / static_cast<float>(std::max(1, h));
    m[12] = -1.0f;
    m[13] = -1.0f;
    m[15] = 1.0f;
}

// Sorts (world only), merges runs that share texture, blend and clip, and draws them.
void DrawPass(State& s, DrawList& list, const float vp[16], bool sortItems, int targetH) {
    list.End();
    if (list.items.empty()) return;
    std::vector<const DrawItem*> order;
    order.reserve(list.items.size());
    for (const DrawItem& it : list.items) order.push_back(&it);
    if (sortItems)
        std::stable_sort(order.begin(), order.end(), [](const DrawItem* a, const DrawItem* b) {
            if (a->groupOrder != b->groupOrder) return a->groupOrder < b->groupOrder;
            if (a->order != b->order) return a->order < b->order;
            if (a->height != b->height) return a->height < b->height;
            return a->sequence < b->sequence;
        });
    struct Run {
        Texture* tex;
        bool additive, clipped;
        Rect clip;
        uint32_t first, count;
    };
    std::vector<Run> runs;
    s.sortedIndices.clear();
    for (const DrawItem* it : order) {
        bool same = !runs.empty() && runs.back().tex == it->texture && runs.back().additive == it->additive &&
                    runs.back().clipped == it->clipped && (!it->clipped || runs.back().clip == it->clip);
        if (!same)
            runs.push_back({it->texture, it->additive, it->clipped, it->clip,
                            static_cast<uint32_t>(s.sortedIndices.size()), 0});
        s.sortedIndices.insert(s.sortedIndices.end(), list.indices.begin() + it->firstIndex,
                               list.indices.begin() + it->firstIndex + it->indexCount);
        runs.back().count += it->indexCount;
    }
    Fold(s.frameHash, vp, sizeof(float) * 16);
    Fold(s.frameHash, list.vertices.data(), list.vertices.size() * sizeof(DrawVertex));
    Fold(s.frameHash, s.sortedIndices.data(), s.sortedIndices.size() * sizeof(uint32_t));
    for (const Run& r : runs) {
        const uintptr_t key[3] = {reinterpret_cast<uintptr_t>(r.tex), r.additive + 2u * r.clipped,
                                  r.clipped ? std::hash<float>{}(r.clip.x + 7 * r.clip.y + 13 * r.clip.width + 17 * r.clip.height) : 0};
        Fold(s.frameHash, key, sizeof key);
    }
    glUseProgram(s.program);
    glUniformMatrix4fv(s.uVP, 1, GL_FALSE, vp);
    glUniform1i(s.uTex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(DrawVertex)),
                 list.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.sortedIndices.size() * sizeof(uint32_t)),
                 s.sortedIndices.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    for (const Run& r : runs) {
        Texture* tex = r.tex ? r.tex : Texture::White().get();
        glBindTexture(GL_TEXTURE_2D, tex->Bind());
        glBlendFunc(GL_ONE, r.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        if (r.clipped) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(std::floor(r.clip.x)), static_cast<GLint>(std::floor(r.clip.y)),
                      static_cast<GLsizei>(std::max(0.0f, std::ceil(r.clip.width))),
                      static_cast<GLsizei>(std::max(0.0f, std::ceil(r.clip.height))));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(r.first) * sizeof(uint32_t)));
        ++s.frameStats.drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    s.frameStats.triangles += static_cast<int>(s.sortedIndices.size() / 3);
    s.frameStats.quads += list.quads;
    (void)targetH;
}

void DrawFog(State& s) {
    float amount = Shader::GetGlobalFloat("_FogAmount", 0.0f);
    auto mask = Shader::GetGlobalTexture("_ViewMask");
    if (amount <= 0 || !mask || !mask->colorTexture()) return;
    Color fog = Shader::GetGlobalColor("_FogColor", Color{0.02f, 0.02f, 0.05f, 0.92f});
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
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++s.frameStats.drawCalls;
}

DrawItem& BeginScreen(State& s, const std::shared_ptr<Texture>& tex) {
    Texture* t = tex ? tex.get() : Texture::White().get();
    if (tex && (s.screen.keepAlive.empty() || s.screen.keepAlive.back() != tex))
        s.screen.keepAlive.push_back(tex);
    DrawItem& it = s.screen.Begin(t, 0, 0, 0);
    if (!s.clipStack.empty()) {
        it.clipped = true;
        it.clip = s.clipStack.back();
    }
    return it;
}

Vector3 To3(Vector2 p) {
    return {p.x, p.y, 0};
}

void QueueQuad(State& s, const Rect& r, const Rect& uv, uint32_t rgba, const Affine2D& m) {
    Vector3 c[4] = {To3(m.Apply({r.x, r.y})), To3(m.Apply({r.x, r.yMax()})),
                    To3(m.Apply({r.xMax(), r.yMax()})), To3(m.Apply({r.xMax(), r.y}))};
    s.screen.AddQuad(c, uv, rgba);
}

void QueueTextLine(State& s, Font* font, std::string_view utf8, Vector2 baseline, uint32_t rgba,
                   const Affine2D& m) {
    float pen = baseline.x;
    uint32_t prev = 0;
    for (uint32_t cp : Font::DecodeUtf8(utf8)) {
        if (prev) pen += font->Kerning(prev, cp);
        const Glyph& g = font->GetGlyph(cp);
        if (g.width > 0 && g.height > 0) {
            Rect r{pen + g.bearingX, baseline.y + g.bearingY - g.height, g.width, g.height};
            QueueQuad(s, r, g.uv, rgba, m);
        }
        pen += g.advance;
        prev = cp;
    }
}

}  // namespace

bool Renderer::Init(bool headless, std::string* error) {
    State& s = S();
    if (s.initialized) Shutdown();
    s.headless = headless;
    if (!headless && !CreateGL(s, error)) {
        DestroyGL(s);
        Debug::LogError("Renderer: " + (error ? *error : std::string("GL setup failed")));
        return false;
    }
    s.systemId = World::Get().AddSystem(Phase::Render, "render", [] { RenderFrame(); });
    s.resetHookId = World::Get().AddResetHook([] {
        State& st = S();
        st.screen.Clear();
        st.world.Clear();
        st.clipStack.clear();
        Shader::ClearGlobals();
    });
    s.initialized = true;
    return true;
}

void Renderer::Shutdown() {
    State& s = S();
    if (!s.initialized) return;
    World::Get().RemoveSystem(s.systemId);
    s.screen.Clear();
    s.world.Clear();
    s.clipStack.clear();
    DestroyGL(s);
    s.initialized = false;
    s.headless = true;
}

bool Renderer::initialized() {
    return S().initialized;
}
bool Renderer::headless() {
    return S().headless;
}
uint64_t Renderer::glGeneration() {
    return S().generation;
}
void Renderer::RequestScreenshot(const std::string& pngPath) {
    S().screenshotPath = pngPath;
}
bool Renderer::screenshotPending() {
    return !S().screenshotPath.empty();
}
bool Renderer::lastFrameUnchanged() { return S().unchanged; }

const RenderStats& Renderer::lastFrameStats() {
    return S().stats;
}

void Renderer::RenderFrame() {
    State& s = S();
    if (!s.initialized) return;
    // Particles move in headless runs too, so their data stays true for tests and the bot.
    static std::vector<ParticleSystem*> particles;  // reused: no allocation per frame
    InstanceRegistry<ParticleSystem>::Active(particles);
    for (ParticleSystem* p : particles)
        if (p->enabled()) p->Simulate(Time::deltaTime);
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
    s.frameHash = 0x84222325cbf29ce4ull ^ (static_cast<uint64_t>(Screen::width) << 32 | Screen::height);

    // Every renderer that may be drawn, in creation order, with its sorting group.
    struct Entry {
        RenderComponent* r;
        int layer;
        int group;
        bool grouped;
    };
    std::vector<Entry> entries;
    for (GameObject* go : World::Get().objects()) {
        if (!go || !go->activeInHierarchy()) continue;
        for (auto& c : go->components()) {
            auto* r = dynamic_cast<RenderComponent*>(c.get());
            if (!r || !r->enabled()) continue;
            SortingGroup* g = go->GetComponentInParent<SortingGroup>();
            entries.push_back({r, go->layer, g ? g->sortingOrder : 0, g != nullptr});
        }
    }

    std::vector<Camera*> cams = Camera::allCameras();
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    bool screenCleared = false;
    for (Camera* cam : cams) {
        if (cam->targetTexture) {
            if (!cam->targetTexture->BindTarget()) continue;
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, Screen::width, Screen::height);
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
        ctx.pixelsPerUnit =
            static_cast<float>(cam->pixelHeight()) / (2.0f * std::max(1e-4f, cam->orthographicSize));
        s.world.Clear();
        for (const Entry& e : entries) {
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
    glBindVertexArray(0);
    s.stats = s.frameStats;
    s.unchanged = s.frameHash == s.lastHash;
    s.lastHash = s.frameHash;

    if (!s.screenshotPath.empty()) {
        std::string path = std::move(s.screenshotPath);
        s.screenshotPath.clear();
        if (Window::SavePNG(path)) Debug::Log("Renderer: screenshot written to " + path);
    }
}

// ---- screen space ----

void Renderer::DrawQuad(const Rect& rect, const std::shared_ptr<Texture>& texture, const Rect& uv,
                        Color color, const Affine2D& m) {
    State& s = S();
    if (!s.initialized || s.headless || color.a <= 0) return;
    BeginScreen(s, texture);
    QueueQuad(s, rect, uv, PackColor(color), m);
    s.screen.End();
}

void Renderer::DrawSprite(const Rect& rect, const Sprite* sprite, Color color, bool sliced, float borderScale,
                          const Affine2D& m) {
    State& s = S();
    if (!s.initialized || s.headless || color.a <= 0) return;
    if (!sprite || !sprite->texture) {
        DrawQuad(rect, nullptr, {0, 0, 1, 1}, color, m);
        return;
    }
    Rect uv = sprite->uv();
    if (!sliced || !sprite->hasBorder()) {
        DrawQuad(rect, sprite->texture, uv, color, m);
        return;
    }
    float tw = static_cast<float>(sprite->texture->width()),
          th = static_cast<float>(sprite->texture->height());
    float l = sprite->border[0] * borderScale, b = sprite->border[1] * borderScale;
    float r = sprite->border[2] * borderScale, t = sprite->border[3] * borderScale;
    // Corners shrink together when the rect is smaller than the two borders.
    if (l + r > rect.width && l + r > 0) {
        float k = rect.width / (l + r);
        l *= k;
        r *= k;
    }
    if (b + t > rect.height && b + t > 0) {
        float k = rect.height / (b + t);
        b *= k;
        t *= k;
    }
    float xs[4] = {rect.x, rect.x + l, rect.xMax() - r, rect.xMax()};
    float ys[4] = {rect.y, rect.y + b, rect.yMax() - t, rect.yMax()};
    float us[4] = {uv.x, uv.x + sprite->border[0] / tw, uv.xMax() - sprite->border[2] / tw, uv.xMax()};
    float vs[4] = {uv.yMax(), uv.yMax() - sprite->border[1] / th, uv.y + sprite->border[3] / th,
                   uv.y};  // bottom-up
    BeginScreen(s, sprite->texture);
    uint32_t rgba = PackColor(color);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            Rect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            Rect cuv{us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]};
            QueueQuad(s, cell, cuv, rgba, m);
        }
    s.screen.End();
}

void Renderer::DrawTextLine(Font* font, std::string_view utf8, Vector2 baseline, Color color,
                            const Affine2D& m) {
    State& s = S();
    if (!s.initialized || s.headless || !font || color.a <= 0 || utf8.empty()) return;
    BeginScreen(s, font->atlas());
    QueueTextLine(s, font, utf8, baseline, PackColor(color), m);
    s.screen.End();
}

void Renderer::DrawText(Font* font, std::string_view utf8, const Rect& box, const TextStyle& style,
                        Color color, const Affine2D& m) {
    State& s = S();
    if (!s.initialized || s.headless || !font || color.a <= 0 || utf8.empty()) return;
    auto lines = font->WrapLines(utf8, style.wrap ? box.width : 0);
    float step = font->lineHeight() * style.lineSpacing;
    float blockH = step * static_cast<float>(lines.size());
    float top = style.valign == TextVAlign::Top      ? box.yMax()
                : style.valign == TextVAlign::Middle ? box.center().y + blockH * 0.5f
                                                     : box.y + blockH;
    // Whole-pixel baselines keep glyphs crisp when nothing rotates or scales the text.
    bool snap = m.x == Vector2{1, 0} && m.y == Vector2{0, 1};
    BeginScreen(s, font->atlas());
    uint32_t rgba = PackColor(color);
    for (size_t i = 0; i < lines.size(); ++i) {
        float w = font->MeasureWidth(lines[i]);
        float x = style.align == TextAlign::Left     ? box.x
                  : style.align == TextAlign::Center ? box.center().x - w * 0.5f
                                                     : box.xMax() - w;
        float baseline =
            top - font->ascent() - step * static_cast<float>(i) + (step - font->lineHeight()) * 0.5f;
        if (snap) {
            x = std::round(x + m.t.x) - m.t.x;
            baseline = std::round(baseline + m.t.y) - m.t.y;
        }
        QueueTextLine(s, font, lines[i], {x, baseline}, rgba, m);
    }
    s.screen.End();
}

void Renderer::DrawTriangles(const std::shared_ptr<Texture>& texture, const ScreenVertex* vertices,
                             int vertexCount, const uint32_t* indices, int indexCount) {
    State& s = S();
    if (!s.initialized || s.headless || !vertices || !indices || vertexCount <= 0 || indexCount < 3) return;
    BeginScreen(s, texture);
    uint32_t base = static_cast<uint32_t>(s.screen.vertices.size());
    for (int i = 0; i < vertexCount; ++i)
        s.screen.AddVertex(To3(vertices[i].pos), vertices[i].uv, PackColor(vertices[i].color));
    for (int i = 0; i + 2 < indexCount; i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        uint32_t n = static_cast<uint32_t>(vertexCount);
        if (a >= n || b >= n || c >= n) continue;  // never index another caller's vertices
        s.screen.AddTriangle(base + a, base + b, base + c);
    }
    s.screen.End();
}

void Renderer::PushClipRect(const Rect& rect) {
    State& s = S();
    Rect r = rect;
    if (!s.clipStack.empty()) {
        const Rect& p = s.clipStack.back();
        float x0 = std::max(r.x, p.x), y0 = std::max(r.y, p.y);
        float x1 = std::min(r.xMax(), p.xMax()), y1 = std::min(r.yMax(), p.yMax());
        r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    s.clipStack.push_back(r);
}

void Renderer::PopClipRect() {
    State& s = S();
    if (s.clipStack.empty()) {
        Debug::LogWarning("Renderer::PopClipRect without a matching PushClipRect");
        return;
    }
    s.clipStack.pop_back();
}

int Renderer::AddOverlay(int order, std::function<void()> draw) {
    State& s = S();
    int id = s.nextOverlayId++;
    auto it = std::upper_bound(s.overlays.begin(), s.overlays.end(), order,
                               [](int o, const Overlay& ov) { return o < ov.order; });
    s.overlays.insert(it, Overlay{id, order, std::move(draw)});
    return id;
}

void Renderer::RemoveOverlay(int id) {
    auto& v = S().overlays;
    v.erase(std::remove_if(v.begin(), v.end(), [id](const Overlay& o) { return o.id == id; }), v.end());
}

}  // namespace nb
