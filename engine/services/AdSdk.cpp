/*
 * Simulates an ad network: jobs on the instance's worker decide whether a load succeeds, and ads
 * and banners are kept in maps guarded by lock_. A full-screen ad goes from Load, which issues its
 * id, to Show, which marks it used and opens it on AdScreen; the screen's callbacks are then
 * posted back to the worker as events. Banners are created, loaded and made visible separately,
 * and PublishBanner passes the outcome to AdScreen. AdScreen's mutex may be taken while lock_ is
 * held, so the reverse order must not be introduced. Caller callbacks run with lock_ released.
 */
#include "engine/services/AdSdk.h"

#include <cmath>

#include "engine/device/Network.h"
#include "engine/services/AdScreen.h"

namespace nb {

// worker_ is declared last in the class, so displayName_ is already built when the worker's label
// is made from it.
AdSdk::AdSdk(std::string key, std::string displayName)
    : key_(std::move(key)),
      displayName_(std::move(displayName)),
      worker_(std::make_unique<ServiceWorker>(displayName_ + " SDK")) {
    // The key length separates the instances' random sequences: with seed 1, "admob" gets 6 and
    // "applovin" gets 9. The same settings seed gives the same draws again.
    rng_.seed(ServiceSettings::Current().seed + static_cast<unsigned>(key_.size()));
}

AdSdk& AdSdk::AdMob() {
    static AdSdk* s = new AdSdk("admob", "AdMob");  // never destroyed: its worker may still report
    return *s;
}

AdSdk& AdSdk::AppLovin() {
    static AdSdk* s = new AdSdk("applovin", "AppLovin");
    return *s;
}

void AdSdk::Initialize(std::function<void(bool)> done) {
    auto net = ServiceSettings::Current().Network(key_);
    // The outcome is fixed from the settings at the time of the call. The flag is stored before
    // done runs, so a callback that starts loading already finds the SDK initialised.
    worker_->Post(net.initMs, [this, ok = !net.initFails, done = std::move(done)] {
        {
            std::lock_guard<std::mutex> g(lock_);
            initialized_ = ok;
        }
        if (done) done(ok);
    });
}

bool AdSdk::initialized() const {
    std::lock_guard<std::mutex> g(lock_);
    return initialized_;
}

void AdSdk::Load(AdKind kind, const std::string& unit, std::function<void(int, const std::string&)> done) {
    ServiceSettings settings = ServiceSettings::Current();
    const AdFormatSettings& f = settings.Network(key_).Format(kind);
    // Live mode serves nothing without a connection; the sandbox plays every flow offline.
    bool offline = !settings.sandbox && Network::reachability() == NetworkReachability::NotReachable;
    {
        std::lock_guard<std::mutex> g(lock_);
        loads_[kind]++;
    }
    // The fill rate and connection state are those of the moment of the request, while
    // initialized_ is read when the job runs. A load requested before initialisation ends can
    // therefore still succeed if its job runs later.
    worker_->Post(f.latencyMs, [this, kind, unit, fill = f.fill, offline, done = std::move(done)] {
        // Zero means no ad; real ids start at 1.
        int id = 0;
        std::string error;
        {
            std::lock_guard<std::mutex> g(lock_);
            // Draws lie in [0, 1), so a fill of 1 always succeeds and 0 never does; with fill
            // 0.75, a draw of 0.8 is "no fill". The earlier checks fail without using up a random
            // number.
            std::uniform_real_distribution<double> draw(0.0, 1.0);
            if (!initialized_)
                error = "Code 0: the SDK is not initialised";
            else if (unit.empty())
                error = "Code 1: invalid ad unit";
            else if (offline)
                error = "Code 2: network error";
            else if (draw(rng_) >= fill)
                error = "Code 3: no fill";
            else {
                id = nextId_++;
                ads_[id] = Ad{kind, unit, false};
            }
        }
        if (done) done(id, error);
    });
}

bool AdSdk::IsReady(int adId) const {
    std::lock_guard<std::mutex> g(lock_);
    auto it = ads_.find(adId);
    return it != ads_.end() && !it->second.used;
}

AdPaidEvent AdSdk::Paid(AdKind kind, const std::string& unit, const AdFormatSettings& f) const {
    AdPaidEvent p;
    p.kind = kind;
    p.adUnit = unit;
    p.revenue = f.revenue;
    // Rounds rather than truncates, because the floating-point product can land just under the
    // whole number: 0.0123 becomes 12300 micros.
    p.valueMicros = static_cast<int64_t>(std::llround(f.revenue * 1e6));
    p.currency = "USD";
    p.network = key_ == "applovin" ? "AppLovin Exchange" : displayName_;
    return p;
}

void AdSdk::Show(int adId, FullScreenEvents ev) {
    ServiceSettings settings = ServiceSettings::Current();
    Ad ad;
    std::string error;
    {
        // The checks and the used flag share one lock, so two calls with the same id cannot both
        // present the ad. A refused ad is not marked used and may be tried again, for example once
        // the screen is free.
        std::lock_guard<std::mutex> g(lock_);
        auto it = ads_.find(adId);
        if (AdScreen::Current())
            error = "another full-screen ad is on screen";  // never cover, and so cancel, a running video
        else if (it == ads_.end())
            error = "the ad was destroyed or never loaded";
        else if (it->second.used)
            error = "the ad has already been shown";
        else if (settings.Network(key_).Format(it->second.kind).failShow)
            error = "the ad could not be presented";
        else {
            it->second.used = true;
            ad = it->second;
            ++shows_;
        }
    }
    // One shared copy serves the posted jobs and both screen callbacks, and lives until the last
    // of them is gone.
    auto events = std::make_shared<FullScreenEvents>(std::move(ev));
    if (!error.empty()) {
        // Failures also go through the worker, so the caller hears them on the same thread as
        // other events.
        worker_->Post(0, [events, error] {
            if (events->failedToShow) events->failedToShow(error);
        });
        return;
    }
    const AdFormatSettings& f = settings.Network(key_).Format(ad.kind);
    AdPaidEvent paid = Paid(ad.kind, ad.unit, f);
    // Posted before the ad opens, so these events are queued ahead of any reward or close event.
    worker_->Post(0, [events, paid] {
        if (events->opened) events->opened();
        if (events->impression) events->impression();
        if (events->paid) events->paid(paid);
    });
    FullScreenAdView view{displayName_, ad.unit, ad.kind, f.seconds, 0};
    bool rewarded = ad.kind == AdKind::Rewarded;
    AdScreen::Open(
        view,
        [this, events, rewarded] {
            // Reached only through AdScreen's completion callback, which an early close discards.
            // Interstitials also complete, but have no reward to report.
            if (rewarded)
                worker_->Post(0, [events] {
                    if (events->rewardEarned) events->rewardEarned();
                });
        },
        [this, events] {
            worker_->Post(0, [events] {
                if (events->closed) events->closed();
            });
        });
}

void AdSdk::Destroy(int adId) {
    std::lock_guard<std::mutex> g(lock_);
    // Removes only the record. An ad already on screen carries on, since Show gave the screen its
    // own view and callbacks.
    ads_.erase(adId);
}

int AdSdk::CreateBanner(AdKind kind, const std::string& unit, BannerAnchor anchor, Vector2 sizeDp) {
    std::lock_guard<std::mutex> g(lock_);
    int id = nextId_++;
    // Starts neither loaded nor visible. Both must become true, in either order, before it is
    // drawn.
    banners_[id] = Banner{kind, unit, anchor, sizeDp, false, false, {}};
    return id;
}

// Brings AdScreen into line with the banner's two flags, and has to follow every change to either
// of them. Repeating it is harmless: the view is replaced under the same id, or removed again.
void AdSdk::PublishBanner(int id) {
    // Called with lock_ held.
    auto it = banners_.find(id);
    if (it == banners_.end()) return;
    const Banner& b = it->second;
    if (b.loaded && b.visible)
        AdScreen::SetBanner(BannerView{id, displayName_, b.unit, b.kind, b.anchor, b.sizeDp});
    else
        AdScreen::RemoveBanner(id);
}

void AdSdk::LoadBanner(int bannerId, BannerEvents events) {
    ServiceSettings settings = ServiceSettings::Current();
    AdKind kind = AdKind::Banner;
    {
        std::lock_guard<std::mutex> g(lock_);
        auto it = banners_.find(bannerId);
        if (it == banners_.end()) return;
        // Stored on the banner and read back when the job runs, so if a second load is requested
        // before the first reports, both report to the newer callbacks.
        it->second.events = events;
        // A reload takes the banner off screen until it succeeds; if it fails, the banner stays
        // hidden.
        it->second.loaded = false;
        kind = it->second.kind;
        loads_[kind]++;
        PublishBanner(bannerId);
    }
    const AdFormatSettings& f = settings.Network(key_).Format(kind);
    bool offline = !settings.sandbox && Network::reachability() == NetworkReachability::NotReachable;
    // Capturing f by value copies the format settings, which the job needs after this function's
    // locals are gone.
    worker_->Post(f.latencyMs, [this, bannerId, f, offline] {
        BannerEvents ev;
        std::string error;
        AdPaidEvent paid;
        {
            std::lock_guard<std::mutex> g(lock_);
            auto it = banners_.find(bannerId);
            if (it == banners_.end()) return;  // destroyed while loading
            ev = it->second.events;
            std::uniform_real_distribution<double> draw(0.0, 1.0);
            if (!initialized_)
                error = "Code 0: the SDK is not initialised";
            else if (it->second.unit.empty())
                error = "Code 1: invalid ad unit";
            else if (offline)
                error = "Code 2: network error";
            else if (draw(rng_) >= f.fill)
                error = "Code 3: no fill";
            else {
                it->second.loaded = true;
                paid = Paid(it->second.kind, it->second.unit, f);
                PublishBanner(bannerId);
            }
        }
        if (!error.empty()) {
            if (ev.failed) ev.failed(error);
            return;
        }
        if (ev.loaded) ev.loaded();
        if (ev.paid) ev.paid(paid);
    });
}

void AdSdk::SetBannerVisible(int bannerId, bool visible) {
    std::lock_guard<std::mutex> g(lock_);
    auto it = banners_.find(bannerId);
    if (it == banners_.end()) return;
    it->second.visible = visible;
    PublishBanner(bannerId);
}

void AdSdk::DestroyBanner(int bannerId) {
    std::lock_guard<std::mutex> g(lock_);
    banners_.erase(bannerId);
    // Called directly because PublishBanner returns early for an id no longer in the map.
    AdScreen::RemoveBanner(bannerId);
}

int AdSdk::loadsRequested(AdKind kind) const {
    std::lock_guard<std::mutex> g(lock_);
    auto it = loads_.find(kind);
    return it == loads_.end() ? 0 : it->second;
}

int AdSdk::showsStarted() const {
    std::lock_guard<std::mutex> g(lock_);
    return shows_;
}

int AdSdk::adsHeld() const {
    std::lock_guard<std::mutex> g(lock_);
    return static_cast<int>(ads_.size());
}

void AdSdk::Reset() {
    // The worker is emptied before lock_ is taken, since a running job may need that lock to
    // finish. nextId_ is left alone, so an id from before the reset cannot match a newer ad, while
    // reseeding makes the draws start over.
    worker_->Cancel();
    worker_->Drain();
    std::lock_guard<std::mutex> g(lock_);
    initialized_ = false;
    for (auto& [id, b] : banners_) AdScreen::RemoveBanner(id);
    ads_.clear();
    banners_.clear();
    loads_.clear();
    shows_ = 0;
    rng_.seed(ServiceSettings::Current().seed + static_cast<unsigned>(key_.size()));
}

}  // namespace nb
