/*
 * Wraps Dear ImGui calls for debug tools and gives them a black, white and yellow look.
 * BeginWindow and BeginScroll push styles that stay in force for everything drawn until EndWindow
 * and EndScroll pop them, so the pairs must nest properly. The other calls draw at the current
 * window's cursor and undo any colour they push before returning. No state is kept here: window
 * position, toggle values and scroll offset live in the caller's variables.
 */
#include "engine/ui/DebugGui.h"

#include <imgui.h>

#include <algorithm>

namespace nb {

namespace {
// SetFontSize divides by this, so it has to match the size the font is really loaded at or pixel
// sizes come out wrong.
constexpr float kBaseFontPixels = 22.0f;  // the size the debug layer loads its font at
ImVec4 V(Color c) {
    return {c.r, c.g, c.b, c.a};
}
const Color kYellow{1, 235 / 255.0f, 4 / 255.0f, 1};
// Must equal the number of PushStyleColor calls in BeginWindow, since EndWindow pops exactly this
// many.
constexpr int kPushedColours = 9;
}  // namespace

bool DebugGui::BeginWindow(const std::string& id, Rect& rect, bool place, bool movable) {
    // Appearing applies the rectangle only when the window shows up after being hidden, so later
    // frames keep a dragged position; Always overrides it.
    const ImGuiCond cond = place ? ImGuiCond_Always : ImGuiCond_Appearing;
    ImGui::SetNextWindowPos({rect.x, rect.y}, cond);
    ImGui::SetNextWindowSize({rect.width, rect.height}, cond);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, V({0, 0, 0, 1}));
    ImGui::PushStyleColor(ImGuiCol_Text, V({1, 1, 1, 1}));
    ImGui::PushStyleColor(ImGuiCol_Button, V({kYellow.r, kYellow.g, kYellow.b, 0.25f}));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, V({kYellow.r, kYellow.g, kYellow.b, 0.4f}));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, V({kYellow.r, kYellow.g, kYellow.b, 0.55f}));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, V({kYellow.r, kYellow.g, kYellow.b, 0.25f}));
    ImGui::PushStyleColor(ImGuiCol_CheckMark, V(kYellow));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrab, V({kYellow.r, kYellow.g, kYellow.b, 0.6f}));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, V({0, 0, 0, 1}));
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoCollapse |
                             ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_NoScrollbar;
    if (!movable) flags |= ImGuiWindowFlags_NoMove;
    // A false result means nothing inside is visible, but ImGui still requires End, so EndWindow
    // must be called either way.
    const bool open = ImGui::Begin(id.c_str(), nullptr, flags);
    // Only the position is copied back; the size in rect stays the caller's.
    const ImVec2 pos = ImGui::GetWindowPos();
    rect.x = pos.x;
    rect.y = pos.y;
    return open;
}

void DebugGui::EndWindow() {
    ImGui::End();
    ImGui::PopStyleColor(kPushedColours);
}

void DebugGui::SetFontSize(float pixels) {
    // Asking for 11 pixels gives a scale of 0.5. Requests below 4 are raised to 4, so zero or
    // negative sizes still give a positive scale.
    ImGui::SetWindowFontScale(std::max(pixels, 4.0f) / kBaseFontPixels);
}

bool DebugGui::Toggle(const std::string& label, bool& value) {
    ImGui::PushStyleColor(ImGuiCol_Text, V(kYellow));
    const bool changed = ImGui::Checkbox(label.c_str(), &value);
    ImGui::PopStyleColor();
    return changed;
}

bool DebugGui::Button(const std::string& label, Vector2 size) {
    ImGui::PushStyleColor(ImGuiCol_Text, V(kYellow));
    const bool pressed = ImGui::Button(label.c_str(), {size.x, size.y});
    ImGui::PopStyleColor();
    return pressed;
}

bool DebugGui::InputInt(const std::string& label, int& value, float width) {
    ImGui::SetNextItemWidth(width);
    // A step of 0 for both speeds leaves out the plus and minus buttons.
    return ImGui::InputInt(label.c_str(), &value, 0, 0);
}

void DebugGui::SameLine(float spacing) {
    ImGui::SameLine(0.0f, spacing);
}

void DebugGui::Space(float height) {
    ImGui::Dummy({0.0f, height});
}

void DebugGui::Line(float width, float thickness, Color color) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float w = width > 0 ? width : ImGui::GetContentRegionAvail().x;
    ImGui::GetWindowDrawList()->AddRectFilled(at, {at.x + w, at.y + thickness}, ImGui::GetColorU32(V(color)));
    // Drawing through the draw list does not move the cursor, so this empty item reserves the
    // space and the next widget lands below the line.
    ImGui::Dummy({w, thickness});
}

void DebugGui::Text(const std::string& text, Color color) {
    ImGui::PushStyleColor(ImGuiCol_Text, V(color));
    // The text goes in as an argument, not as the format, so percent signs in it print as they
    // are.
    ImGui::TextWrapped("%s", text.c_str());
    ImGui::PopStyleColor();
}

float DebugGui::TextHeight(const std::string& text) {
    return ImGui::CalcTextSize(text.c_str(), nullptr, false, ImGui::GetContentRegionAvail().x).y;
}

void DebugGui::BeginScroll(const std::string& id, float bottomReserve, float barWidth, float* scrollY,
                           bool apply) {
    // Pushed before the child begins, because the child's scrollbar takes its width from the
    // style; EndScroll pops it.
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, barWidth);
    // ImGui reads a negative height as the space left minus that amount, and a zero width as all
    // that is left.
    ImGui::BeginChild(id.c_str(), {0.0f, -bottomReserve}, false, ImGuiWindowFlags_AlwaysVerticalScrollbar);
    if (apply && scrollY) ImGui::SetScrollY(*scrollY);
}

void DebugGui::EndScroll(float* scrollY) {
    // Must be read before EndChild, while the scrolled child is still the current window.
    if (scrollY) *scrollY = std::min(ImGui::GetScrollY(), ImGui::GetScrollMaxY());
    ImGui::EndChild();
    ImGui::PopStyleVar();
}

}  // namespace nb
