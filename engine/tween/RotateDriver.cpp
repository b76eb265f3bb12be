/*
 * Holds the start and end of a rotation both as quaternions and as Euler angles, because the modes
 * interpolate different forms. Capture must run first, as it reads the start; MakeRelative and
 * SwapForFrom then rewrite the captured ends, and Apply and ApplyEdge send the result to the
 * setter.
 */
#include "engine/tween/RotateDriver.h"

namespace nb {

namespace {
// Maps 350 to -10 and leaves 180 as it is. Without this, a turn from -10 to 10 degrees by Euler
// difference would run 340 degrees the other way.
float Signed(float deg) {
    float d = Mathf::Repeat(deg, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}
}  // namespace

RotateDriver::RotateDriver(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                           Vector3 endEuler, RotateMode mode)
    : getter_(std::move(getter)), setter_(std::move(setter)), endEuler_(endEuler), mode_(mode) {}

void RotateDriver::Capture() {
    startQ_ = getter_().normalized();
    Vector3 e = startQ_.eulerAngles();
    startEuler_ = {Signed(e.x), Signed(e.y), Signed(e.z)};
    endQ_ = mode_ == RotateMode::LocalAxisAdd ? (startQ_ * Quaternion::Euler(endEuler_)).normalized()
                                              : Quaternion::Euler(endEuler_);
}

// Uses the captured start angles: a start of (0, 30, 0) with a given (0, 90, 0) ends at (0, 120,
// 0).
void RotateDriver::MakeRelative() {
    if (mode_ == RotateMode::LocalAxisAdd) return;  // already relative to the start
    endEuler_ = startEuler_ + endEuler_;
    endQ_ = Quaternion::Euler(endEuler_);
}

void RotateDriver::SwapForFrom() {
    // Play from the given rotation back to the one the object has now.
    Quaternion givenQ = endQ_;
    Vector3 givenEuler = mode_ == RotateMode::LocalAxisAdd ? startEuler_ + endEuler_ : endEuler_;
    endQ_ = startQ_;
    Vector3 nowEuler = startEuler_;
    startQ_ = givenQ;
    startEuler_ = givenEuler;
    endEuler_ = nowEuler;
    // endEuler_ now holds absolute angles, not an amount to add, so LocalAxisAdd no longer fits
    // and becomes FastBeyond360.
    mode_ = mode_ == RotateMode::Fast ? RotateMode::Fast : RotateMode::FastBeyond360;
}

// `p` is not clamped, so eases that overshoot swing past the end rotation. With FastBeyond360, a
// start of 0 and an end of -360 about y give -90 at p = 0.25, while Fast sees two equal rotations
// and stays put.
Quaternion RotateDriver::At(float p, int64_t) const {
    switch (mode_) {
        case RotateMode::Fast:
            return Quaternion::LerpUnclamped(startQ_, endQ_, p);
        case RotateMode::FastBeyond360:
            return Quaternion::Euler(startEuler_ + (endEuler_ - startEuler_) * p);
        case RotateMode::LocalAxisAdd:
            return (startQ_ * Quaternion::Euler(endEuler_ * p)).normalized();
    }
    return endQ_;
}

void RotateDriver::Apply(float p, int64_t cycle) {
    setter_(At(p, cycle));
}

// Sets the stored rotation itself, so no interpolation rounding shows at either end.
void RotateDriver::ApplyEdge(bool atEnd, int64_t) {
    setter_(atEnd ? endQ_ : startQ_);
}

}  // namespace nb
