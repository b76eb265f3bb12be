// What the stand-in ad SDKs put on the screen: at most one full-screen placeholder ad (with
// its countdown and close button) and any number of banner views. Main thread only; the UI
// layer draws it (engine/ui/AdOverlay) and routes the pointer to it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/services/AdSdk.h"

namespace nb {

struct FullScreenAdView {
    std::string network;  // display name
    std::string unit;
    AdKind kind = AdKind::Interstitial;
    float seconds = 5;  // full length
    float elapsed = 0;  // unscaled seconds on screen
    bool rewarded() const { return kind == AdKind::Rewarded; }
    float remaining() const { return seconds > elapsed ? seconds - elapsed : 0.0f; }
};

struct BannerView {
    int id = 0;
    std::string network, unit;
    AdKind kind = AdKind::Banner;
    BannerAnchor anchor = BannerAnchor::Bottom;
    Vector2 sizeDp;
};

class AdScreen {
public:
    // `onComplete` runs once when the ad has run its full length; `onClose` when it leaves the
    // screen. A new ad replaces one still showing (which closes first).
    static void Open(const FullScreenAdView& view, std::function<void()> onComplete,
                     std::function<void()> onClose);
    static std::optional<FullScreenAdView> Current();
    // The close button; false when no ad is on screen.
    static bool Close();
    static void Tick(float unscaledDt);

    static void SetBanner(const BannerView& b);
    static void RemoveBanner(int id);
    static std::vector<BannerView> Banners();

    // Screen pixels (origin bottom-left) for a screen of w × h.
    static Rect CloseButtonRect(int w, int h);
    static Rect BannerRect(const BannerView& b, int w, int h);
    static float DpScale(int w) { return w / 411.0f; }

    // Forgets everything without running callbacks (World::Reset).
    static void Reset();
};

}  // namespace nb
