// The ads kit's enumerations, their names as analytics reports them, and the ad positions.
#pragma once

#include <string>

enum class AdFormat { Banner = 0, MREC = 1, Interstitial = 2, Rewarded = 3, AppOpen = 4, NativeAd = 5 };
enum class AdNetwork { Admob = 0, Applovin = 1, ironSource = 2 };
enum class BannerWidth { Full = 0, Half = 1 };

// Where a banner view sits; the AdMob and MAX positions share these values.
enum class AdPosition {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};

// "Banner", "MREC", "Interstitial", "Rewarded", "AppOpen", "NativeAd".
const char* AdFormatName(AdFormat f);
