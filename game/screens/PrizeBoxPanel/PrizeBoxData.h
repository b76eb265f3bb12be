// The prize box's records: one reward, and one row of its chance table.
#pragma once

#include "engine/assets/FieldVisitor.h"

enum class ClassifyPrizeBox { Gem = 0, Box = 1 };  // Box: a prize-room skin

struct PrizeBoxData {
    ClassifyPrizeBox TypePrize = ClassifyPrizeBox::Gem;
    int Value = 0;  // gems, or the skin id of a Box

    bool operator==(const PrizeBoxData&) const = default;
};

// One showing's chances, in percent.
struct TimeOpenPrizeBox {
    float PercentLastBox = 100.0f;        // this showing contains the skin chest
    float PercentFirstTimeOpen = 100.0f;  // the skin chest is the first one opened

    void Fields(nb::FieldVisitor& v) {
        v("PercentLastBox", PercentLastBox);
        v("PercentFirstTimeOpen", PercentFirstTimeOpen);
    }
};
