#include "engine/ui/DebugUI.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"

namespace nb {

namespace {
struct WindowEntry {
    int id;
    std::string name;
    std::function<void()> draw;
    bool open;
};

struct State {
    ImGuiContext* ctx = nullptr;
    // The font atlas's coverage, one byte a texel, until the first draw makes the texture;
    // most runs never show the debug UI.
    std::vector<unsigned char> fontAlpha;
    int fontWidth = 0, fontHeight = 0;
    std::shared_ptr<Texture> fontTexture;
    std::vector<WindowEntry> windows;
    std::vector<WindowEntry> passes;  // name and open unused
    int nextId = 1;
    int systemId = 0;
    int overlayId = 0;
    bool inFrame = false;
    bool haveFrame = false;
    bool keepDrawData = false;
    float alpha = 1.0f;  // the style's own alpha, put back after each frame
    int64_t builtFrame = -1;
};
State& S() {
    static State s;
    return s;
}

constexpr float kFontPixels = 22.0f;  // readable on a phone-sized window
// Below half of 1/255: a colour's alpha byte becomes 0 however opaque the colour.
constexpr float kUndrawnAlpha = 1.0f / 1024.0f;

const struct {
    ImGuiKey imgui;
    KeyCode key;
} kKeyMap[] = {{ImGuiKey_Backspace, KeyCode::Backspace},
               {ImGuiKey_Enter, KeyCode::Return},
               {ImGuiKey_Escape, KeyCode::Escape},
               {ImGuiKey_Tab, KeyCode::Tab},
               {ImGuiKey_Space, KeyCode::Space}};

void CreateContext() {
    State& s = S();
    if (s.ctx) return;
    IMGUI_CHECKVERSION();
    s.ctx = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the executable
    io.LogFilename = nullptr;
    io.BackendRendererName = "nightblade";
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    for (const auto& k : kKeyMap) io.KeyMap[k.imgui] = static_cast<int>(k.key);
    ImFontConfig cfg;
    cfg.OversampleH = 2;
    if (!io.Fonts->AddFontFromFileTTF(Font::ResolvePath(Font::kDefaultFont).c_str(), kFontPixels, &cfg))
        io.Fonts->AddFontDefault();
    unsigned char* alpha = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsAlpha8(&alpha, &w, &h);
    s.fontAlpha.assign(alpha, alpha + static_cast<size_t>(w) * h);
    s.fontWidth = w;
    s.fontHeight = h;
    io.Fonts->SetTexID(static_cast<ImTextureID>(&s));  // one texture: ours, made when first drawn
    io.Fonts->ClearTexData();                          // we hold the pixels now
    io.Fonts->ClearInputData();  // the glyphs are baked: the font file's copy is not read again
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 8;
    style.FrameRounding = 4;
    style.ScaleAllSizes(1.5f);
}

void FeedInput() {
    ImGuiIO& io = ImGui::GetIO();
    float h = static_cast<float>(std::max(1, Screen::height));
    io.DisplaySize = ImVec2(static_cast<float>(std::max(1, Screen::width)), h);
    io.DeltaTime = Time::unscaledDeltaTime > 0 ? Time::unscaledDeltaTime : 1.0f / 60.0f;
    Vector2 p = Input::mousePosition();
    io.MousePos = ImVec2(p.x, h - p.y);  // ImGui counts y down from the top
    // A tap whose press and release land in one frame still counts as a press for this frame.
    io.MouseDown[0] = Input::GetMouseButton(0) || Input::GetMouseButtonDown(0);
    for (const auto& k : kKeyMap)
        io.KeysDown[static_cast<int>(k.key)] = Input::GetKey(k.key) || Input::GetKeyDown(k.key);
    if (!Input::inputString().empty()) io.AddInputCharactersUTF8(Input::inputString().c_str());
}

// The atlas as ImGui's RGBA32 form has it (white, the coverage as alpha).
const std::shared_ptr<Texture>& FontTexture() {
    State& s = S();
    if (!s.fontTexture) {
        std::vector<unsigned char> rgba(s.fontAlpha.size() * 4, 255);
        for (size_t i = 0; i < s.fontAlpha.size(); ++i) rgba[i * 4 + 3] = s.fontAlpha[i];
        s.fontTexture = Texture::FromPixels(s.fontWidth, s.fontHeight, rgba.data(), "imgui_font");
        std::vector<unsigned char>().swap(s.fontAlpha);
    }
    return s.fontTexture;
}

// Our renderer backend: ImGui's triangles become screen-space triangle batches.
void Submit(ImDrawData* dd) {
    if (!dd || !S().ctx) return;
    float h = dd->DisplaySize.y;
    std::vector<ScreenVertex> verts;
    std::vector<uint32_t> idx;
    for (int n = 0; n < dd->CmdListsCount; ++n) {
        const ImDrawList* list = dd->CmdLists[n];
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) {
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
                continue;
            }
            if (cmd.ElemCount == 0) continue;
            verts.clear();
            idx.clear();
            // Re-index the command's own range so each batch is self-contained.
            uint32_t lo = UINT32_MAX, hi = 0;
            for (unsigned i = 0; i < cmd.ElemCount; ++i) {
                uint32_t v = list->IdxBuffer[cmd.IdxOffset + i] + cmd.VtxOffset;
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
            for (uint32_t v = lo; v <= hi; ++v) {
                const ImDrawVert& iv = list->VtxBuffer[static_cast<int>(v)];
                ImVec4 c = ImGui::ColorConvertU32ToFloat4(iv.col);
                verts.push_back({{iv.pos.x, h - iv.pos.y}, {iv.uv.x, iv.uv.y}, Color(c.x, c.y, c.z, c.w)});
            }
            for (unsigned i = 0; i < cmd.ElemCount; ++i)
                idx.push_back(list->IdxBuffer[cmd.IdxOffset + i] + cmd.VtxOffset - lo);
            ImVec4 cr = cmd.ClipRect;
            Renderer::PushClipRect(Rect(cr.x, h - cr.w, cr.z - cr.x, cr.w - cr.y));
            // The only texture ImGui draws with here is the font atlas.
            Renderer::DrawTriangles(FontTexture(), verts.data(), static_cast<int>(verts.size()), idx.data(),
                                    static_cast<int>(idx.size()));
            Renderer::PopClipRect();
        }
    }
}

void LogImGuiError(void*, const char* fmt, ...) {
    char buf[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    Debug::LogWarning(std::string("Debug UI: ") + buf);
}

void EnsureFrame() {
    State& s = S();
    if (s.builtFrame == Time::frameCount && s.haveFrame) return;
    DebugUI::Begin();
    DebugUI::End();
    s.builtFrame = Time::frameCount;
}
}  // namespace

void DebugUI::Install() {
    State& s = S();
    if (s.systemId) return;
    CreateContext();
    // Headless runs build the frame here; with a renderer the overlay usually builds it first.
    s.systemId = World::Get().AddSystem(
        Phase::Render, SystemOrder::kDebugUi, "ui.debug", [] { EnsureFrame(); }, SystemLife::Service);
    s.overlayId = Renderer::AddOverlay(1000, [] {
        EnsureFrame();
        Submit(DebugUI::drawData());
    });
}

void DebugUI::Uninstall() {
    State& s = S();
    if (s.systemId) World::Get().RemoveSystem(s.systemId);
    if (s.overlayId) Renderer::RemoveOverlay(s.overlayId);
    if (s.ctx) {
        if (s.inFrame) ImGui::EndFrame();
        ImGui::DestroyContext(s.ctx);
    }
    s = State{};
}

bool DebugUI::installed() {
    return S().systemId != 0;
}

int DebugUI::AddWindow(const std::string& name, std::function<void()> draw, bool open) {
    State& s = S();
    s.windows.push_back({s.nextId, name, std::move(draw), open});
    return s.nextId++;
}

void DebugUI::RemoveWindow(int id) {
    std::erase_if(S().windows, [id](const WindowEntry& w) { return w.id == id; });
}

int DebugUI::AddPass(std::function<void()> draw) {
    State& s = S();
    s.passes.push_back({s.nextId, "pass", std::move(draw), true});
    return s.nextId++;
}

void DebugUI::RemovePass(int id) {
    std::erase_if(S().passes, [id](const WindowEntry& w) { return w.id == id; });
}

void DebugUI::SetWindowOpen(const std::string& name, bool open) {
    for (auto& w : S().windows)
        if (w.name == name) w.open = open;
}

bool DebugUI::IsWindowOpen(const std::string& name) {
    for (auto& w : S().windows)
        if (w.name == name) return w.open;
    return false;
}

void DebugUI::Begin() {
    State& s = S();
    CreateContext();
    if (s.inFrame) return;
    FeedInput();
    // At this alpha every colour ImGui draws with rounds to a transparent one, and draw-list calls
    // return before they build a vertex; layout, hovering and clicks never read colours, so the
    // frame behaves exactly like a drawn one. (Not zero: ImGui hides windows begun at alpha 0.)
    // NewFrame opens ImGui's fallback window, which is never shown: it is always built so.
    // Without a renderer nothing reads the triangles, so the whole frame is built so too.
    ImGuiStyle& style = ImGui::GetStyle();
    s.alpha = style.Alpha;
    style.Alpha = kUndrawnAlpha;
    ImGui::NewFrame();
    if (!Renderer::headless() || s.keepDrawData) style.Alpha = s.alpha;
    s.inFrame = true;
}

void DebugUI::End() {
    State& s = S();
    if (!s.inFrame) return;
    // Copy: a window may add or remove windows while it draws.
    std::vector<WindowEntry> windows = s.windows;
    for (auto& w : windows) {
        if (!w.open) continue;
        bool open = true;
        ImGuiContext& g = *GImGui;
        int depth = g.CurrentWindowStack.Size;
        if (ImGui::Begin(w.name.c_str(), &open)) World::Safe(nullptr, w.name.c_str(), [&] { w.draw(); });
        // A window that threw half-way leaves child windows and pushed styles open; close them
        // down to this window so the frame still ends cleanly.
        while (g.CurrentWindowStack.Size > depth + 1) {
            ImGui::ErrorCheckEndWindowRecover(&LogImGuiError);
            if (g.CurrentWindow->Flags & ImGuiWindowFlags_ChildWindow)
                ImGui::EndChild();
            else
                ImGui::End();
        }
        ImGui::ErrorCheckEndWindowRecover(&LogImGuiError);
        ImGui::End();
        if (!open) SetWindowOpen(w.name, false);
    }
    std::vector<WindowEntry> passes = s.passes;
    for (auto& p : passes) {
        ImGuiContext& g = *GImGui;
        const int depth = g.CurrentWindowStack.Size;
        World::Safe(nullptr, "debug pass", [&] { p.draw(); });
        // A pass that threw leaves its windows open; close them so the frame still ends.
        while (g.CurrentWindowStack.Size > depth) {
            ImGui::ErrorCheckEndWindowRecover(&LogImGuiError);
            if (g.CurrentWindow->Flags & ImGuiWindowFlags_ChildWindow)
                ImGui::EndChild();
            else
                ImGui::End();
        }
    }
    ImGui::Render();
    ImGui::GetStyle().Alpha = s.alpha;
    s.inFrame = false;
    s.haveFrame = true;
}

void DebugUI::KeepDrawData(bool keep) {
    S().keepDrawData = keep;
}

ImDrawData* DebugUI::drawData() {
    return S().haveFrame ? ImGui::GetDrawData() : nullptr;
}

bool DebugUI::WantsPointer() {
    return S().ctx && S().haveFrame && ImGui::GetIO().WantCaptureMouse;
}
bool DebugUI::WantsKeyboard() {
    return S().ctx && S().haveFrame && ImGui::GetIO().WantCaptureKeyboard;
}

}  // namespace nb
