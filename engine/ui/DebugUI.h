// The immediate-mode debug layer (Dear ImGui) drawn on top of every canvas.
//
// Each frame: Begin() feeds ImGui the pointer, keys, typed text, the screen size and the
// frame time, and starts an ImGui frame; End() draws the registered windows and finishes the
// frame. With a GL renderer the draw data goes through the renderer's screen-space triangles
// (our own backend; the font atlas is a renderer Texture); headless runs still build every
// frame, so tests can drive windows and read what they did, but draw no triangles unless asked
// to (KeepDrawData).
#pragma once

#include <functional>
#include <string>

struct ImDrawData;

namespace nb {

class DebugUI {
public:
    // Creates the ImGui context, a Render-phase system and the renderer overlay. Idempotent.
    static void Install();
    static void Uninstall();
    static bool installed();

    // A window drawn every frame while open; `draw` fills its contents (ImGui calls).
    // Returns an id for RemoveWindow.
    static int AddWindow(const std::string& name, std::function<void()> draw, bool open = true);
    static void RemoveWindow(int id);
    // A pass drawn every frame after the windows, which opens its own windows (DebugGui's
    // BeginWindow) with their own placement and style. Returns an id for RemovePass.
    static int AddPass(std::function<void()> draw);
    static void RemovePass(int id);
    static void SetWindowOpen(const std::string& name, bool open);
    static bool IsWindowOpen(const std::string& name);

    // One ImGui frame. The installed system and overlay call these once per World frame;
    // calling them directly runs an extra frame (tests do).
    static void Begin();
    static void End();
    // The draw data of the last finished frame (null before the first). Headless, its lists
    // hold no triangles unless KeepDrawData(true) was called (a renderer always gets them).
    static ImDrawData* drawData();
    static void KeepDrawData(bool keep);

    // ImGui wants the pointer or the keyboard (the pointer is over a window, a field edits):
    // the screen UI then leaves the pointer alone.
    static bool WantsPointer();
    static bool WantsKeyboard();
};

}  // namespace nb
