// Preference flags of the ads kit and the ad network's published test units.
#pragma once

#include <string>

#include "game/ads/AdTypes.h"

class AdConstants {
public:
    AdConstants() = delete;
    static bool InternetAvailable();
    // "RemoveAds" == 1.
    static bool AdsRemoved();
    // "PrivacyPolicy" == 1.
    static bool PolicyAccepted();
    static void AcceptPolicy();
    // False exactly once per device: on the first start of the app.
    static bool ShowAppOpenAfterwards();
    // The published test unit for the format; empty for a format without one.
    static std::string GetAdmobTestID(AdFormat format);
};
