// The motion of one animated character as an authored asset: an Animator takes its settings
// from it (Animator::SetController), so characters that share a picture rig can still walk
// and breathe each in their own way.
#pragma once

#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Resources.h"

namespace nb {

// The motion settings an Animator plays with and a controller asset carries.
struct AnimatorMotion {
    float speed = 1.0f;
    float walkRate = 0.35f;    // walk cycles per unit of speed per second
    float walkAmount = 0.08f;  // squash and stretch of a walk step, as a fraction of the rest scale
    float idleAmount = 0.02f;  // breath, as a fraction of the rest scale
    float idleRate = 0.6f;     // breaths per second
    float oneShotSeconds = 0.35f;

    void MotionFields(FieldVisitor& v) {
        v("speed", speed);
        v("walkRate", walkRate);
        v("walkAmount", walkAmount);
        v("idleAmount", idleAmount);
        v("idleRate", idleRate);
        v("oneShotSeconds", oneShotSeconds);
    }
};

class AnimatorController : public ScriptableObject, public AnimatorMotion {
public:
    void Fields(FieldVisitor& v) override { MotionFields(v); }
};

}  // namespace nb
