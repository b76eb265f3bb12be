// Stand-in for a mobile ad network's SDK, one instance per network ("admob", "applovin").
// It loads ads with the latency and fill of ServiceSettings, shows full-screen ads as a
// placeholder in the window (AdScreen), and reports every event (initialised, loaded, failed,
// opened, impression, paid, reward earned, closed) from its own worker thread, as real SDKs
// do. Callers must hop to the main thread themselves.
//
// Full-screen ads: Load gives an ad id; Show puts it on screen. A rewarded ad earns its reward
// once it has run its full length; closing it earlier earns nothing. Each ad shows once.
// Banner views: created at an anchor, loaded, then shown or hidden; a loaded, visible banner
// is drawn where the real one would sit and pays for one impression per load.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>

#include "engine/core/Math.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/ServiceWorker.h"

namespace nb {

enum class BannerAnchor { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct AdPaidEvent {
    int64_t valueMicros = 0;  // what the impression paid, in millionths of `currency`
    std::string currency = "USD";
    double revenue = 0;   // the same in whole units
    std::string network;  // the network that served the impression
    std::string adUnit;
    AdKind kind = AdKind::Banner;
};

struct FullScreenEvents {
    std::function<void()> opened, impression, clicked, closed, rewardEarned;
    std::function<void(const AdPaidEvent&)> paid;
    std::function<void(const std::string& error)> failedToShow;
};

struct BannerEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& error)> failed;
    std::function<void(const AdPaidEvent&)> paid;
};

class AdSdk {
public:
    static AdSdk& AdMob();
    static AdSdk& AppLovin();

    // Worker thread: done(true) once initialised, done(false) when "initFails".
    void Initialize(std::function<void(bool ok)> done);
    bool initialized() const;

    // Worker thread: done(adId, "") with an ad, done(0, error) without one. An empty unit fails.
    void Load(AdKind kind, const std::string& unit,
              std::function<void(int adId, const std::string& error)> done);
    bool IsReady(int adId) const;
    // Main thread. Puts the ad on screen; the events follow on the worker. An unknown, used or
    // destroyed ad, or "failShow", reports failedToShow instead.
    void Show(int adId, FullScreenEvents events);
    void Destroy(int adId);

    int CreateBanner(AdKind kind, const std::string& unit, BannerAnchor anchor, Vector2 sizeDp);
    void LoadBanner(int bannerId, BannerEvents events);
    void SetBannerVisible(int bannerId, bool visible);
    void DestroyBanner(int bannerId);

    // Counters for tests and the state dump.
    int loadsRequested(AdKind kind) const;
    int showsStarted() const;
    int adsHeld() const;  // loaded ads not yet destroyed, shown ones included
    const std::string& displayName() const { return displayName_; }
    ServiceWorker& worker() { return *worker_; }
    // Drops pending jobs, every ad and banner, and the initialised flag.
    void Reset();

    AdSdk(std::string key, std::string displayName);

private:
    struct Ad {
        AdKind kind;
        std::string unit;
        bool used = false;
    };
    struct Banner {
        AdKind kind;
        std::string unit;
        BannerAnchor anchor;
        Vector2 sizeDp;
        bool loaded = false, visible = false;
        BannerEvents events;
    };
    AdPaidEvent Paid(AdKind kind, const std::string& unit, const AdFormatSettings& f) const;
    void PublishBanner(int id);

    std::string key_, displayName_;
    mutable std::mutex lock_;
    bool initialized_ = false;
    std::map<int, Ad> ads_;
    std::map<int, Banner> banners_;
    int nextId_ = 1;
    std::mt19937 rng_;
    std::map<AdKind, int> loads_;
    int shows_ = 0;
    std::unique_ptr<ServiceWorker> worker_;
};

}  // namespace nb
