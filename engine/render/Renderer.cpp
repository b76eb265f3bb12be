/*
 * Creates and destroys the GL objects that drawing needs, and turns a filled DrawList into GL draw
 * calls. Init builds the shader programs, buffers and vertex layout and registers a World system
 * that runs RenderFrame; Shutdown removes that system and deletes the objects. Everything works on
 * one shared State, reached through S(). DrawPass orders the items, joins neighbours that need the
 * same GL settings, folds what it draws into the frame hash, then uploads and draws. The
 * generation number is non-zero only while GL objects exist, and other classes compare it before
 * using their own GL names.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/GLES.h"
#include "engine/render/RendererState.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/World.h"

namespace nb {

namespace render_detail {

// Mixes a block of bytes into h. The old value is shifted into the sum, so the result depends on
// the order of the calls as well as on the data. Such hashes are only good for comparing frames
// within one run of the program.
void Fold(uint64_t& h, const void* data, size_t bytes) {
    h ^= std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(data), bytes)) +
         0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}
State& S() {
    static State s;
    return s;
}

// Builds a column-major matrix from pixels to clip space, origin at the bottom-left. With w = 800,
// m[0] is 0.0025, so x = 0 gives -1, x = 400 gives 0 and x = 800 gives 1. The max() avoids
// dividing by zero for an empty window.
void PixelProjection(float m[16], int w, int h) {
    for (int i = 0; i < 16; ++i) m[i] = 0;
    m[0] = 2.0f / static_cast<float>(std::max(1, w));
    m[5] = 2.0f / static_cast<float>(std::max(1, h));
    m[12] = -1.0f;
    m[13] = -1.0f;
    m[15] = 1.0f;
}

// Draws a whole list into the framebuffer and viewport that the caller has already bound. An empty
// list returns before touching GL or the frame hash.
void DrawPass(State& s, DrawList& list, const float vp[16], bool sortItems, int targetH) {
    list.End();
    if (list.items.empty()) return;
    std::vector<const DrawItem*> order;
    order.reserve(list.items.size());
    for (const DrawItem& it : list.items) order.push_back(&it);
    // World lists are sorted; the screen list passes false, because its call order is its drawing
    // order.
    if (sortItems)
        std::stable_sort(order.begin(), order.end(), [](const DrawItem* a, const DrawItem* b) {
            // The first key that differs decides: group order, then order, then height, then
            // sequence. Lower values are drawn first and so end up underneath.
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
        // Only neighbours are merged, since joining items further apart would change what covers
        // what: textures A, A, B, A give three runs. The clip rectangles are compared only when
        // both items are clipped.
        bool same = !runs.empty() && runs.back().tex == it->texture && runs.back().additive == it->additive &&
                    runs.back().clipped == it->clipped && (!it->clipped || runs.back().clip == it->clip);
        if (!same)
            runs.push_back({it->texture, it->additive, it->clipped, it->clip,
                            static_cast<uint32_t>(s.sortedIndices.size()), 0});
        // Only the indices are put in drawing order; the vertices stay where they are. Two items
        // of six indices with texture A and one with B give runs with first 0, count 12 and first
        // 12, count 6.
        s.sortedIndices.insert(s.sortedIndices.end(), list.indices.begin() + it->firstIndex,
                               list.indices.begin() + it->firstIndex + it->indexCount);
        runs.back().count += it->indexCount;
    }
    // The hash covers the matrix, the vertices, the ordered indices and the settings of each run,
    // so that a change in one of them can be noticed when frames are compared.
    Fold(s.frameHash, vp, sizeof(float) * 16);
    Fold(s.frameHash, list.vertices.data(), list.vertices.size() * sizeof(DrawVertex));
    Fold(s.frameHash, s.sortedIndices.data(), s.sortedIndices.size() * sizeof(uint32_t));
    for (const Run& r : runs) {
        // The middle value packs both flags into 0 to 3: 1 for additive, 2 for clipped, 3 for
        // both.
        const uintptr_t key[3] = {
            reinterpret_cast<uintptr_t>(r.tex), r.additive + 2u * r.clipped,
            r.clipped ? std::hash<float>{}(r.clip.x + 7 * r.clip.y + 13 * r.clip.width + 17 * r.clip.height)
                      : 0};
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
        // Untextured items use the white texture, so one shader serves both kinds: white times the
        // vertex colour is the vertex colour.
        Texture* tex = r.tex ? r.tex : Texture::White().get();
        glBindTexture(GL_TEXTURE_2D, tex->Bind());
        // The source factor is GL_ONE in both modes, so alpha must already be multiplied into the
        // colour that the shader puts out.
        glBlendFunc(GL_ONE, r.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        if (r.clipped) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(std::floor(r.clip.x)), static_cast<GLint>(std::floor(r.clip.y)),
                      static_cast<GLsizei>(std::max(0.0f, std::ceil(r.clip.width))),
                      static_cast<GLsizei>(std::max(0.0f, std::ceil(r.clip.height))));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // With an index buffer bound, the last argument is a byte offset, not an index: first = 12
        // becomes 48.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(r.first) * sizeof(uint32_t)));
        ++s.frameStats.drawCalls;
    }
    // Scissoring also limits glClear, so a clip left on here would cut off the next camera's
    // clear.
    glDisable(GL_SCISSOR_TEST);
    s.frameStats.triangles += static_cast<int>(s.sortedIndices.size() / 3);
    s.frameStats.quads += list.quads;
    (void)targetH;
}

}  // namespace render_detail

using namespace render_detail;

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
// Puts out fog colour already multiplied by alpha, to match the blend function in DrawFog. A mask
// value of 1 leaves the picture as it is; with fog alpha 0.92, amount 1 and mask 0.5 the result is
// an alpha of 0.46.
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

// Returns 0 on failure, with the shader deleted and the driver's log in error if the caller gave
// one.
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
    // GL keeps an attached shader until its program is deleted, so the handles can be given up
    // right after linking, whether or not it worked.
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
    // Taken before anything can fail, because DestroyGL deletes objects only when the generation
    // is not 0. The counter is not reset there, so a later set of objects gets a new number.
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
    // The vertex array records the index buffer binding and, for each attribute, the buffer bound
    // at the time of the pointer call, so the buffers must be bound before the layout is set.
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
    // GL_TRUE scales the colour bytes to 0..1, so 255 arrives in the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DrawVertex),
                          reinterpret_cast<void*>(offsetof(DrawVertex, rgba)));
    glBindVertexArray(0);
    return true;
}

// Without a current context the names cannot be deleted and are only forgotten. Setting the
// generation to 0 also tells RenderTexture that its names no longer count.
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

}  // namespace

bool Renderer::Init(bool headless, std::string* error) {
    State& s = S();
    if (s.initialized) Shutdown();
    s.headless = headless;
    if (!headless && !CreateGL(s, error)) {
        // One of the two programs may have linked before the other failed, so the partial set is
        // removed here.
        DestroyGL(s);
        Debug::LogError("Renderer: " + (error ? *error : std::string("GL setup failed")));
        return false;
    }
    s.systemId = World::Get().AddSystem(
        Phase::Render, SystemOrder::kRender, "render", [] { RenderFrame(); }, SystemLife::Service);
    // A World reset drops queued drawing, clip rectangles and shader globals, so nothing from
    // before it shows up in the next frame.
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
// Only one request is held: a second call before the next frame replaces the path.
void Renderer::RequestScreenshot(const std::string& pngPath) {
    S().screenshotPath = pngPath;
}
bool Renderer::screenshotPending() {
    return !S().screenshotPath.empty();
}
bool Renderer::lastFrameUnchanged() {
    return S().unchanged;
}

const RenderStats& Renderer::lastFrameStats() {
    return S().stats;
}

}  // namespace nb
