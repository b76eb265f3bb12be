// One reward tier of a mission: the progress it needs and the gems its claim pays.
#pragma once

#include "engine/assets/FieldVisitor.h"

struct TargetsAndPrize {
    int numberTarget = 0;
    int prize = 0;  // gems

    void Fields(nb::FieldVisitor& v) {
        v("numberTarget", numberTarget);
        v("prize", prize);
    }
};
