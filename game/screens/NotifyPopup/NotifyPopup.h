// A short notice that slides up through the middle of the screen and fades out: the ad the
// player asked for is not ready, or there is no connection. One slide at a time.
#pragma once

#include "engine/tween/TweenHandle.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TextLabel.h"
#include "game/ui/Panel.h"

class NotifyPopup : public Panel {
    NB_COMPONENT(NotifyPopup)
public:
    static constexpr float kSlideTime = 0.3f;  // seconds of each fade and move
    static constexpr float kHoldTime = 0.5f;   // seconds the notice rests in the middle
    static constexpr float kOffset = 200.0f;   // reference pixels below (in) and above (out)

    Ref<TextLabel> notifyContent;
    Ref<CanvasGroup> group;
    bool isShowing = false;
    TweenHandle tweenFade;
    TweenHandle tweenMove;

    void Fields(FieldVisitor& v) override;
    // Hidden from outside mid-slide (every screen hides when a level ends): the slide is
    // dropped, so the next notice can show.
    void OnDisable() override;
    void ShowNotification();

private:
    int slide_ = 0;  // the running slide; steps of an older one do nothing
    TweenHandle Fade(float to);
    TweenHandle Move(float toY);
};
