// Fades an image's alpha on the game clock: in from transparent (showing it first), or out
// after a delay (hiding it at the end).
#pragma once

#include <functional>

#include "engine/assets/FieldVisitor.h"
#include "engine/ui/Image.h"
#include "game/Engine.h"

class IEFadeImage : public Behaviour {
    NB_COMPONENT(IEFadeImage)
public:
    Ref<Image> img;

    void Fields(FieldVisitor& v) override { v("img", img); }

    RoutineHandle FadeIn(float duration, std::function<void()> callback = {});
    RoutineHandle FadeOut(float delayTime, float duration, std::function<void()> callback = {});

private:
    Routine IEFade(Ref<Image> image, float from, float to, float duration, float delay,
                   std::function<void()> callback);
    void SetImageShown(bool shown);
};
