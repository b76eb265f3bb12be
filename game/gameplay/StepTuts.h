// One tutorial step as authored in a level asset.
#pragma once

#include "engine/assets/FieldVisitor.h"
#include "game/Engine.h"
#include "game/gameplay/TutsType.h"

struct StepTuts {
    int stepId = 0;
    TutsType tutsType = TutsType::KillEnemy;
    int valueCondition = 0;

    void Fields(FieldVisitor& v) {
        v("stepId", stepId);
        v("tutsType", tutsType);
        v("valueCondition", valueCondition);
    }
};
