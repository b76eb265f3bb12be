/*
 * Answers the ads code's small yes-or-no questions from the stored preferences and the network
 * state, and maps ad formats to names and to AdMob test units. It holds no state of its own: the
 * flags are read from PlayerPrefs at each call.
 */
#include "game/ads/AdConstants.h"

#include "engine/device/Network.h"
#include "engine/prefs/PlayerPrefs.h"

const char* AdFormatName(AdFormat f) {
    switch (f) {
        case AdFormat::Banner:
            return "Banner";
        case AdFormat::MREC:
            return "MREC";
        case AdFormat::Interstitial:
            return "Interstitial";
        case AdFormat::Rewarded:
            return "Rewarded";
        case AdFormat::AppOpen:
            return "AppOpen";
        case AdFormat::NativeAd:
            return "NativeAd";
    }
    // Reached only by a value outside the enum, since each named format returns above.
    return "";
}

bool AdConstants::InternetAvailable() {
    return nb::Network::reachability() != nb::NetworkReachability::NotReachable;
}

bool AdConstants::AdsRemoved() {
    return nb::PlayerPrefs::GetInt("RemoveAds", 0) == 1;
}

bool AdConstants::PolicyAccepted() {
    return nb::PlayerPrefs::GetInt("PrivacyPolicy", 0) == 1;
}

void AdConstants::AcceptPolicy() {
    nb::PlayerPrefs::SetInt("PrivacyPolicy", 1);
    // Saved at once, so the acceptance does not wait for a later save.
    nb::PlayerPrefs::Save();
}

bool AdConstants::ShowAppOpenAfterwards() {
    // The presence of the key decides, not its value: the first call finds none, writes it and
    // returns false, and later calls return true.
    if (nb::PlayerPrefs::HasKey("ShowAppOpen")) return true;
    nb::PlayerPrefs::SetInt("ShowAppOpen", 1);
    return false;
}

std::string AdConstants::GetAdmobTestID(AdFormat format) {
    const std::string base = "ca-app-pub-3940256099942544/";
    switch (format) {
        case AdFormat::Banner:
        // MREC shares the banner's test unit.
        case AdFormat::MREC:
            return base + "6300978111";
        case AdFormat::Interstitial:
            return base + "1033173712";
        case AdFormat::Rewarded:
            return base + "5224354917";
        case AdFormat::AppOpen:
            return base + "9257395921";
        case AdFormat::NativeAd:
            return base + "2247696110";
    }
    return "";
}
