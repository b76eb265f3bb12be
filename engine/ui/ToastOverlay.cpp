#include "engine/ui/ToastOverlay.h"

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/device/Toast.h"
#include "engine/render/Renderer.h"

namespace nb {

namespace {
int gOverlay = 0;
// Above the screens and the ad placeholders (a toast may explain why an ad closed), below the
// debug console.
constexpr int kToastOrder = 900;

void DrawToast() {
    auto t = Toast::Current();
    if (!t) return;
    float a = t->alpha();
    if (a <= 0) return;
    int size = ToastOverlay::FontSizeFor(Screen::height);
    auto font = Font::Default(size);
    if (!font) return;
    float maxW = ToastOverlay::MaxTextWidth(Screen::width);
    auto lines = font->WrapLines(t->text, maxW);
    float textW = 0;
    for (auto& l : lines) textW = std::max(textW, font->MeasureWidth(l));
    float textH = std::max<size_t>(1, lines.size()) * font->lineHeight();
    auto L = ToastOverlay::LayoutFor(Screen::width, Screen::height, textW, textH, size);
    Renderer::DrawQuad(L.box, nullptr, Rect(0, 0, 1, 1), Color(0.13f, 0.13f, 0.13f, 0.88f * a));
    // A thin lighter rim so the box reads on dark levels too.
    Rect rim(L.box.x, L.box.yMax() - 3, L.box.width, 3);
    Renderer::DrawQuad(rim, nullptr, Rect(0, 0, 1, 1), Color(1, 1, 1, 0.25f * a));
    Rect textBox(L.box.x + L.padding, L.box.y + L.padding, L.box.width - 2 * L.padding,
                 L.box.height - 2 * L.padding);
    TextStyle style;
    style.align = TextAlign::Center;
    style.valign = TextVAlign::Middle;
    style.wrap = true;
    Renderer::DrawText(font.get(), t->text, textBox, style, Color(1, 1, 1, a));
}
}  // namespace

void ToastOverlay::Install() {
    if (gOverlay) return;
    gOverlay = Renderer::AddOverlay(kToastOrder, [] { DrawToast(); });
}

void ToastOverlay::Uninstall() {
    if (gOverlay) Renderer::RemoveOverlay(gOverlay);
    gOverlay = 0;
}

int ToastOverlay::FontSizeFor(int screenH) {
    return std::max(12, screenH / 42);
}

float ToastOverlay::MaxTextWidth(int screenW) {
    return screenW * 0.78f;
}

ToastOverlay::Layout ToastOverlay::LayoutFor(int screenW, int screenH, float textWidth, float textHeight,
                                             int fontSize) {
    float pad = fontSize * 0.7f;
    float w = std::min(textWidth, MaxTextWidth(screenW)) + 2 * pad;
    float h = textHeight + 2 * pad;
    // Centred, its bottom edge a little above the banner's place at the bottom of the screen.
    float x = (screenW - w) * 0.5f;
    float y = screenH * 0.14f;
    return {Rect(x, y, w, h), fontSize, pad};
}

}  // namespace nb
