// The ad unit a paid event is reported for: its place in the identifier list, the unit and
// its format.
#pragma once

#include <string>

#include "game/ads/AdTypes.h"

struct AdImpressionData {
    int Index = 0;
    std::string AdUnit;
    AdFormat Format = AdFormat::Banner;

    AdImpressionData() = default;
    AdImpressionData(int index, std::string adUnit, AdFormat format)
        : Index(index), AdUnit(std::move(adUnit)), Format(format) {}
};
