/*
 * Steps a tutorial level through its hints: Start hides hint 0 and shows it after a pause, then
 * each OnNextStepTut event moves currentMask on by one. Other levels register the same listener,
 * but it returns at once.
 */
#include "game/gameplay/LevelData.h"

#include "engine/tween/Tween.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventKey.h"

void LevelData::Start() {
    EventDispatcher::Instance()->AddListener<EventKey::OnNextStepTut>(this, &LevelData::OnHitEnemy);
    if (!isLevelTut) return;
    // A tutorial level needs at least one hint; a missing one is an authoring error.
    if (maskTuts.empty() || !maskTuts[0])
        throw std::runtime_error("LevelData '" + gameObject()->name + "': a tutorial level needs hint 0");
    SetHint(0, false);
    Ref<LevelData> self(this);
    Tween::DelayedCall(0.75f, [self] {
        if (self) self->SetHint(0, true);
    });
}

void LevelData::OnDestroy() {
    EventDispatcher::Instance()->RemoveListener<EventKey::OnNextStepTut>(this, &LevelData::OnHitEnemy);
}

void LevelData::OnHitEnemy() {
    const int count = static_cast<int>(maskTuts.size());
    // With 3 hints the third step leaves currentMask at 3, and later steps change nothing.
    if (!isLevelTut || currentMask >= count) return;
    SetHint(currentMask, false);
    currentMask += 1;
    if (currentMask < count) SetHint(currentMask, true);
}

void LevelData::SetHint(int index, bool shown) {
    if (index < 0 || index >= static_cast<int>(maskTuts.size())) return;
    maskTuts[index]->SetActive(shown);  // a destroyed hint raises MissingReferenceError
}
