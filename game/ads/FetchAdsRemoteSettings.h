// Fetches the ads settings from the remote-configuration service (key "AdsSettings") and
// stores them; a value shorter than three characters ("{}") is ignored.
#pragma once

#include <string>

#include "game/Engine.h"

class FetchAdsRemoteSettings : public nb::Behaviour {
    NB_COMPONENT(FetchAdsRemoteSettings)
public:
    void Initialize();
    void ParseData(const std::string& data);
    void OnDestroy() override;
    bool initialized() const { return initialized_; }

private:
    bool initialized_ = false;
    int subscription_ = 0;
};
