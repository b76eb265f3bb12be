// The component at the root of every level asset: the kills that win it, its fog flag
// and its tutorial hints. On a tutorial level each EventKey::OnNextStepTut (the player
// walking into a step zone) hides the hint shown and shows the next one.
#pragma once

#include <vector>

#include "engine/assets/FieldVisitor.h"
#include "game/Engine.h"
#include "game/gameplay/StepTuts.h"

class LevelData : public Behaviour {
    NB_COMPONENT(LevelData)
public:
    int enemyCondition = 0;
    std::vector<Ref<GameObject>> maskTuts;  // hint objects, in the order they are shown
    std::vector<StepTuts> stepTuts;
    bool isLevelTut = false;
    bool isLevelFOG = false;
    int currentMask = 0;  // index of the hint shown

    void Fields(FieldVisitor& v) override {
        v("enemyCondition", enemyCondition);
        v("maskTuts", maskTuts);
        v("stepTuts", stepTuts);
        v("isLevelTut", isLevelTut);
        v("isLevelFOG", isLevelFOG);
    }

    int EnemyCondition() const { return enemyCondition; }
    void SetEnemyCondition(int v) { enemyCondition = v; }
    const std::vector<Ref<GameObject>>& MaskTuts() const { return maskTuts; }
    void SetMaskTuts(std::vector<Ref<GameObject>> v) { maskTuts = std::move(v); }
    const std::vector<StepTuts>& StepTuts1() const { return stepTuts; }
    void SetStepTuts1(std::vector<StepTuts> v) { stepTuts = std::move(v); }
    bool IsLevelFOG() const { return isLevelFOG; }
    void SetIsLevelFOG(bool v) { isLevelFOG = v; }

    void Start() override;
    void OnDestroy() override;
    // Despite its name, advances the hint sequence (the handler of EventKey::OnNextStepTut).
    void OnHitEnemy();

private:
    void SetHint(int index, bool shown);
};
