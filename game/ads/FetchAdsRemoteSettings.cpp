/*
 * Subscribes once to the remote-configuration service, asks for a fetch, and hands a successful
 * result to the main thread, where ParseData saves it into AdsRemoteSettings.
 */
#include "game/ads/FetchAdsRemoteSettings.h"

#include "engine/services/Analytics.h"
#include "game/ads/AdsRemoteSettings.h"
#include "game/ads/ThreadDispatcher.h"

void FetchAdsRemoteSettings::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    Ref<FetchAdsRemoteSettings> self(this);
    subscription_ = nb::RemoteConfigService::AddFetchCompleted(
        [self](const std::string& status, const nlohmann::json& config) {
            if (status != "success") return;
            // Stands for a missing key; ParseData then ignores it and the current settings stay.
            std::string data = "{}";
            if (config.contains("AdsSettings")) {
                const auto& v = config["AdsSettings"];
                data = v.is_string() ? v.get<std::string>() : v.dump();
            }
            ThreadDispatcher::Enqueue([self, data] {
                // Checked when the action runs, since the component may have been destroyed after
                // it was queued.
                if (self) self->ParseData(data);
            });
        });
    // Requested only after the listener is in place, so a quick completion is not missed.
    nb::RemoteConfigService::FetchConfigs(nlohmann::json::object(), nlohmann::json::object());
}

void FetchAdsRemoteSettings::ParseData(const std::string& data) {
    if (data.size() < 3) return;
    AdsRemoteSettings::Instance().Save(data);
}

void FetchAdsRemoteSettings::OnDestroy() {
    if (initialized_) nb::RemoteConfigService::RemoveFetchCompleted(subscription_);
    initialized_ = false;
}
