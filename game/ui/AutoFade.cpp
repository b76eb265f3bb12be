/*
 * Starts one alpha tween on a sprite, taken from the same object when none is assigned; with
 * neither, nothing runs.
 */
#include "game/ui/AutoFade.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/tween/Tween.h"

void AutoFade::Fields(FieldVisitor& v) {
    v("durationFade", durationFade);
    v("group", group);
    v("loops", loops);
}

void AutoFade::Start() {
    if (!group) group = GetComponent<SpriteRenderer>();
    if (!group) return;
    Ref<SpriteRenderer> sprite = group;
    // Each yoyo loop is one direction, so loops = 2 fades out and back once.
    fade_ = Tween::To<float>([sprite] { return sprite ? sprite->color.a : 0.0f; },
                             [sprite](float a) {
                                 if (sprite) sprite->color.a = a;
                             },
                             0.0f, durationFade)
                .SetEase(Ease::Linear)
                .SetLoops(loops, LoopType::Yoyo)
                .SetTarget(sprite.get());
}
