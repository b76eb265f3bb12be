#include "engine/ui/AdOverlay.h"

#include <cmath>
#include <string>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/services/AdScreen.h"

namespace nb {

namespace {
int gOverlay = 0;
int gSystem = 0;
int gReset = 0;
constexpr int kAdOrder = 800;  // over the screens, under toasts and the debug layer

const Rect kWhole(0, 0, 1, 1);

void Fill(const Rect& r, Color c) {
    Renderer::DrawQuad(r, nullptr, kWhole, c);
}

const char* KindName(AdKind k) {
    switch (k) {
        case AdKind::Banner:
            return "Banner";
        case AdKind::MREC:
            return "MREC";
        case AdKind::Interstitial:
            return "Interstitial";
        case AdKind::Rewarded:
            return "Rewarded video";
        case AdKind::AppOpen:
            return "App open";
    }
    return "Ad";
}

void DrawBanners(int w, int h) {
    for (const BannerView& b : AdScreen::Banners()) {
        Rect r = AdScreen::BannerRect(b, w, h);
        Fill(r, Color(0.95f, 0.93f, 0.85f, 1));
        Fill(Rect(r.x, r.yMax() - 2, r.width, 2), Color(0.4f, 0.4f, 0.4f, 1));
        auto font = Font::Default(
            std::max(10, static_cast<int>(r.height * (b.kind == AdKind::MREC ? 0.08f : 0.32f))));
        if (!font) continue;
        TextStyle st;
        st.align = TextAlign::Center;
        st.valign = TextVAlign::Middle;
        st.wrap = true;
        Renderer::DrawText(font.get(), std::string("Test Ad · ") + b.network + " " + KindName(b.kind), r, st,
                           Color(0.15f, 0.15f, 0.2f, 1));
    }
}

void DrawFullScreen(const FullScreenAdView& ad, int w, int h) {
    Fill(Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), Color(0.08f, 0.09f, 0.14f, 1));
    // A card in the middle, as the test creatives of real networks look.
    float k = AdScreen::DpScale(w);
    Rect card(w * 0.1f, h * 0.3f, w * 0.8f, h * 0.4f);
    Fill(card, Color(0.18f, 0.36f, 0.62f, 1));
    auto big = Font::Default(static_cast<int>(26 * k));
    auto small = Font::Default(static_cast<int>(15 * k));
    TextStyle centre;
    centre.align = TextAlign::Center;
    centre.valign = TextVAlign::Middle;
    centre.wrap = true;
    if (big)
        Renderer::DrawText(big.get(), std::string("Test Ad\n") + KindName(ad.kind),
                           Rect(card.x, card.y + card.height * 0.45f, card.width, card.height * 0.5f), centre,
                           Color(1, 1, 1, 1));
    if (small)
        Renderer::DrawText(small.get(), ad.network + "\n" + ad.unit,
                           Rect(card.x, card.y, card.width, card.height * 0.4f), centre,
                           Color(0.85f, 0.9f, 1, 1));
    // Countdown at the top left, close button at the top right.
    if (small) {
        TextStyle left;
        left.valign = TextVAlign::Middle;
        Rect cb = AdScreen::CloseButtonRect(w, h);
        Renderer::DrawText(small.get(), AdOverlay::CountdownText(ad.remaining(), ad.rewarded()),
                           Rect(16 * k, cb.y, w * 0.7f, cb.height), left, Color(1, 1, 1, 1));
    }
    Rect cb = AdScreen::CloseButtonRect(w, h);
    Fill(cb, Color(1, 1, 1, 0.9f));
    if (auto x = Font::Default(static_cast<int>(cb.height * 0.6f)))
        Renderer::DrawText(x.get(), "X", cb, centre, Color(0.1f, 0.1f, 0.1f, 1));
    // Progress bar along the bottom.
    float p = ad.seconds > 0 ? std::min(1.0f, ad.elapsed / ad.seconds) : 1.0f;
    Fill(Rect(0, 0, w * p, 6 * k), Color(1.0f, 0.8f, 0.2f, 1));
}

void Draw() {
    int w = Screen::width, h = Screen::height;
    DrawBanners(w, h);
    if (auto ad = AdScreen::Current()) DrawFullScreen(*ad, w, h);
}

// A full-screen ad covers the whole app, as it does on a phone: the game under it stands still
// until it closes. Guards, bullets, the continue countdown, tweens and delayed calls all run on
// the engine's clocks, so this frame becomes a frame of no time for everything after the ad's
// own tick: the deltas are zeroed and the clocks put back by what the frame added.
void HoldTheGame() {
    Time::time -= Time::deltaTime;
    Time::deltaTime = 0;
    Time::unscaledTime -= Time::unscaledDeltaTime;
    Time::unscaledDeltaTime = 0;
}

void Step() {
    if (!AdScreen::Current()) return;
    AdScreen::Tick(Time::unscaledDeltaTime);
    bool pressed = Input::GetMouseButtonDown(0);
    Vector2 at = Input::mousePosition();
    // The game under a full-screen ad gets no touches.
    Input::Reset();
    if (pressed && AdScreen::CloseButtonRect(Screen::width, Screen::height).Contains(at)) AdScreen::Close();
    HoldTheGame();
}
}  // namespace

std::string AdOverlay::CountdownText(float remaining, bool rewarded) {
    int s = static_cast<int>(std::ceil(remaining));
    if (s <= 0) return rewarded ? "Reward granted" : "You may close the ad";
    return rewarded ? "Reward in " + std::to_string(s) + " s" : "Ad ends in " + std::to_string(s) + " s";
}

bool AdOverlay::ClickPath(const std::string& path, bool& handled) {
    handled = path == "Ad/Close";
    return handled && AdScreen::Close();
}

void AdOverlay::Install() {
    if (gOverlay) return;
    gSystem = World::Get().AddSystem(
        Phase::Input, SystemOrder::kAdPlaceholder, "ad placeholder", [] { Step(); }, SystemLife::Service);
    gOverlay = Renderer::AddOverlay(kAdOrder, [] { Draw(); });
    if (!gReset) gReset = World::Get().AddResetHook([] { AdScreen::Reset(); });
}

void AdOverlay::Uninstall() {
    if (!gOverlay) return;
    Renderer::RemoveOverlay(gOverlay);
    World::Get().RemoveSystem(gSystem);
    gOverlay = gSystem = 0;
}

}  // namespace nb
