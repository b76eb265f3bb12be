/*
 * Holds the full-screen ad and the banners now on screen behind one mutex, and works out where
 * banners and the close button sit in pixels. Open installs a view with its two callbacks, Tick
 * advances its clock until completion fires, and Close removes it and reports the closing.
 * Callbacks are moved out under the lock and called after it is released, so they may call back
 * into AdScreen.
 */
#include "engine/services/AdScreen.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace nb {

namespace {
struct State {
    std::mutex lock;  // banners change from SDK workers; the full-screen ad on the main thread
    std::optional<FullScreenAdView> current;
    std::function<void()> onComplete, onClose;
    bool completed = false;
    std::map<int, BannerView> banners;
};
State& S() {
    // Allocated once and never deleted, so a thread still running at process exit does not meet a
    // destroyed mutex.
    static State* s = new State();
    return *s;
}
}  // namespace

void AdScreen::Open(const FullScreenAdView& view, std::function<void()> onComplete,
                    std::function<void()> onClose) {
    // Must come before the lock: Close takes the same non-recursive mutex and runs the previous
    // ad's onClose.
    Close();
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    s.current = view;
    s.current->elapsed = 0;
    s.onComplete = std::move(onComplete);
    s.onClose = std::move(onClose);
    s.completed = false;
}

std::optional<FullScreenAdView> AdScreen::Current() {
    std::lock_guard<std::mutex> g(S().lock);
    return S().current;
}

bool AdScreen::Close() {
    State& s = S();
    std::function<void()> onClose;
    {
        std::lock_guard<std::mutex> g(s.lock);
        if (!s.current) return false;
        s.current.reset();
        onClose = std::move(s.onClose);
        s.onClose = nullptr;
        // Dropping the completion callback here is what makes an early close earn nothing.
        s.onComplete = nullptr;
    }
    if (onClose) onClose();
    return true;
}

void AdScreen::Tick(float unscaledDt) {
    State& s = S();
    std::function<void()> done;
    {
        std::lock_guard<std::mutex> g(s.lock);
        if (!s.current) return;
        s.current->elapsed += unscaledDt;
        // The clock runs on after the full length, so the flag keeps completion to one call. With
        // seconds = 5, a tick from 4.9 to 5.1 fires it and later ticks do not.
        if (!s.completed && s.current->elapsed >= s.current->seconds) {
            s.completed = true;
            done = std::move(s.onComplete);
            s.onComplete = nullptr;
        }
    }
    if (done) done();
}

void AdScreen::SetBanner(const BannerView& b) {
    std::lock_guard<std::mutex> g(S().lock);
    S().banners[b.id] = b;
}

void AdScreen::RemoveBanner(int id) {
    std::lock_guard<std::mutex> g(S().lock);
    S().banners.erase(id);
}

std::vector<BannerView> AdScreen::Banners() {
    std::lock_guard<std::mutex> g(S().lock);
    std::vector<BannerView> out;
    for (auto& [id, b] : S().banners) out.push_back(b);
    return out;
}

Rect AdScreen::CloseButtonRect(int w, int h) {
    // At w = 411 the scale is 1, so the 48-pixel minimum wins over 40; at w = 822 the side is 80
    // and the margin 24, giving x = 718.
    float side = std::max(48.0f, 40.0f * DpScale(w));
    float margin = 12.0f * DpScale(w);
    return Rect(w - margin - side, h - margin - side, side, side);
}

Rect AdScreen::BannerRect(const BannerView& b, int w, int h) {
    float k = DpScale(w);
    // Only the width is capped: a 728 × 90 dp banner on a 411-pixel screen becomes 411 × 90.
    float bw = std::min(static_cast<float>(w), b.sizeDp.x * k);
    float bh = b.sizeDp.y * k;
    float left = 0, centreX = (w - bw) * 0.5f, right = w - bw;
    float bottom = 0, centreY = (h - bh) * 0.5f, top = h - bh;
    switch (b.anchor) {
        case BannerAnchor::Top:
            return Rect(centreX, top, bw, bh);
        case BannerAnchor::Bottom:
            return Rect(centreX, bottom, bw, bh);
        case BannerAnchor::TopLeft:
            return Rect(left, top, bw, bh);
        case BannerAnchor::TopRight:
            return Rect(right, top, bw, bh);
        case BannerAnchor::BottomLeft:
            return Rect(left, bottom, bw, bh);
        case BannerAnchor::BottomRight:
            return Rect(right, bottom, bw, bh);
        case BannerAnchor::Center:
            return Rect(centreX, centreY, bw, bh);
    }
    return Rect(centreX, bottom, bw, bh);
}

void AdScreen::Reset() {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    s.current.reset();
    s.onClose = s.onComplete = nullptr;
    s.banners.clear();
}

}  // namespace nb
