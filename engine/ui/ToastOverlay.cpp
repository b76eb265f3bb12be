#include "engine/ui/ToastOverlay.h"

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/device/Toast.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/services/AdScreen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace nb {

namespace {
int gOverlay = 0;
// Above the screens and the ad placeholders (a toast may explain why an ad closed), below the
// debug console.
constexpr int kToastOrder = 900;

// The controls a player may press now, in screen pixels: every element that takes clicks (the
// engine's buttons and the game's own) or is a selectable control, active, interactable and not
// covered by another screen at its centre; and a full-screen ad's close button.
std::vector<Rect> PressableRects() {
    std::vector<Rect> out;
    auto consider = [&out](Behaviour* b) {
        if (!b || !b->isActiveAndEnabled()) return;
        if (auto* s = dynamic_cast<Selectable*>(b); s && !s->IsInteractable()) return;
        auto* rt = b->GetComponent<RectTransform>();
        if (!rt) return;
        Rect r = rt->GetWorldRect();
        if (r.width <= 0 || r.height <= 0) return;
        GameObject* top = EventSystem::RaycastTop(r.center());
        if (!top || !top->transform()->IsChildOf(b->transform())) return;
        out.push_back(r);
    };
    for (IPointerClickHandler* h : FindObjectsOfType<IPointerClickHandler>())
        consider(dynamic_cast<Behaviour*>(h));
    for (Selectable* s : FindObjectsOfType<Selectable>()) consider(s);
    if (AdScreen::Current()) out.push_back(AdScreen::CloseButtonRect(Screen::width, Screen::height));
    return out;
}

bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}
bool CoversAny(const Rect& box, const std::vector<Rect>& avoid) {
    return std::any_of(avoid.begin(), avoid.end(), [&](const Rect& r) { return Overlaps(box, r); });
}

// Where the toast on screen was last drawn (main thread only).
struct Placed {
    bool has = false;
    std::string text;
    float remaining = 0;
    Rect box;
};
Placed gPlaced;

void DrawToast() {
    auto t = Toast::Current();
    if (!t) return;
    float a = t->alpha();
    if (a <= 0) return;
    auto current = ToastOverlay::Current();
    if (!current) return;
    const ToastOverlay::Layout& L = *current;
    auto font = Font::Default(L.fontSize);
    if (!font) return;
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

std::optional<ToastOverlay::Layout> ToastOverlay::Current() {
    auto t = Toast::Current();
    if (!t) return std::nullopt;
    int size = FontSizeFor(Screen::height);
    auto font = Font::Default(size);
    if (!font) return std::nullopt;
    auto lines = font->WrapLines(t->text, MaxTextWidth(Screen::width));
    float textW = 0;
    for (auto& l : lines) textW = std::max(textW, font->MeasureWidth(l));
    float textH = std::max<size_t>(1, lines.size()) * font->lineHeight();
    Layout L = LayoutFor(Screen::width, Screen::height, textW, textH, size);
    float top = static_cast<float>(Screen::height - Screen::safeInsets.top) - L.padding;
    std::vector<Rect> avoid = PressableRects();
    // A toast keeps the place it was given while that stays clear, so a pulsing button beside
    // it does not shift it every frame.
    Placed& p = gPlaced;
    bool same = p.has && p.text == t->text && t->remaining <= p.remaining && p.box.x == L.box.x &&
                p.box.width == L.box.width && p.box.height == L.box.height;
    L.box = same && !CoversAny(p.box, avoid) ? p.box : KeepClear(L.box, avoid, top);
    p = {true, t->text, t->remaining, L.box};
    return L;
}

Rect ToastOverlay::KeepClear(Rect box, const std::vector<Rect>& avoid, float topLimit) {
    if (!CoversAny(box, avoid)) return box;
    // Candidates: just above each control, a small gap between them.
    float gap = box.height * 0.25f;
    std::vector<float> ys;
    for (const Rect& r : avoid) {
        float y = r.yMax() + gap;
        if (y > box.y && y + box.height <= topLimit) ys.push_back(y);
    }
    std::sort(ys.begin(), ys.end());
    for (float y : ys) {
        Rect moved(box.x, y, box.width, box.height);
        if (!CoversAny(moved, avoid)) return moved;
    }
    return box;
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
