/*
 * Shows a short notice by running a group through one slide: in from below while fading in, a
 * rest, then out above while fading out, after which the panel hides. ShowNotification chains the
 * steps through completion callbacks, with Fade and Move building the tweens. slide_ ties the
 * callbacks to their own run: starting a slide or disabling the panel raises it, and a callback
 * holding an older number returns at once.
 */
#include "game/screens/NotifyPopup/NotifyPopup.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/device/Network.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

void NotifyPopup::Fields(FieldVisitor& v) {
    Panel::Fields(v);
    v("notifyContent", notifyContent);
    v("group", group);
}

TweenHandle NotifyPopup::Fade(float to) {
    Ref<CanvasGroup> g = group;
    return Tween::To<float>([g] { return g ? g->alpha : 0.0f; },
                            [g](float a) {
                                if (g) g->alpha = a;
                            },
                            to, kSlideTime)
        .SetEase(Ease::Linear)
        .SetTarget(g.get());
}

TweenHandle NotifyPopup::Move(float toY) {
    return DOLocalMove(group->transform(), {0, toY, 0}, kSlideTime).SetEase(Ease::Linear);
}

// Raising slide_ makes the pending callbacks stale. The slide-in move and the hold are not kept in
// handles, so the number is what stops their follow-up steps.
void NotifyPopup::OnDisable() {
    ++slide_;
    if (tweenFade) tweenFade.Kill(false);
    if (tweenMove) tweenMove.Kill(false);
    isShowing = false;
    if (group) {
        group->gameObject()->SetActive(false);
        group->transform()->SetLocalPosition({0, -kOffset, 0});
    }
}

void NotifyPopup::ShowNotification() {
    // A request during a running slide is dropped, not queued; isShowing clears when the slide
    // finishes or the panel is disabled.
    if (isShowing || !group) return;
    if (tweenFade) tweenFade.Kill(false);
    if (tweenMove) tweenMove.Kill(false);
    if (notifyContent)
        notifyContent->text = Network::reachability() != NetworkReachability::NotReachable
                                  ? "THE ADS IS NOT READY YET"
                                  : "NO INTERNET CONNECTION!";
    isShowing = true;
    const int slide = ++slide_;
    group->alpha = 0;
    group->gameObject()->SetActive(true);
    group->transform()->SetLocalPosition({0, -kOffset, 0});
    tweenFade = Fade(1);
    Ref<NotifyPopup> self(this);
    auto current = [self, slide] { return self && self->slide_ == slide && self->group; };
    Move(0).OnComplete([self, current] {
        if (!current()) return;
        Tween::DelayedCall(kHoldTime, [self, current] {
            if (!current()) return;
            self->tweenFade = self->Fade(0);
            self->tweenMove = self->Move(kOffset).OnComplete([self, current] {
                if (!current()) return;
                if (self->group) {
                    self->group->gameObject()->SetActive(false);
                    self->group->transform()->SetLocalPosition({0, -kOffset, 0});
                }
                self->isShowing = false;
                self->Hide();
            });
        });
    });
}
