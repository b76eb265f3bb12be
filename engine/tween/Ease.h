// Ease curves of the tween service. Each maps the normalised time t in [0, 1] to a
// progress value that starts at 0 and ends at 1 (back and elastic curves overshoot
// in between). Tweens still set their exact end value on completion, so no curve's
// rounding ever shows in a final value.
#pragma once

namespace nb {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InExpo,
    OutExpo,
    InOutExpo,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    // Our own curve: a sharp snap that covers most of the way in the first fifth of the
    // time and settles exactly on 1 at t = 1.
    Flash,
};

namespace Easing {
// Progress of curve `e` at time t; t is clamped to [0, 1].
float Evaluate(Ease e, float t);
const char* Name(Ease e);
}  // namespace Easing

}  // namespace nb
