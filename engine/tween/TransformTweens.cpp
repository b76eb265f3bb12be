/*
 * Builds tweens that read and write a transform through small getter and setter lambdas. Each
 * helper rejects a null transform, wraps the pointer in a Ref for the lambdas, hands them to a
 * driver and sets the transform as the tween's target. Moves and scales go through Tween::To,
 * while rotations, shakes and punches make their own driver and pass it to Tween::Make. Getters
 * run when the tween first plays, not when the helper is called, so a delayed tween starts from
 * the value the transform has by then.
 */
#include "engine/tween/TransformTweens.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "engine/tween/PunchDriver.h"
#include "engine/tween/RotateDriver.h"
#include "engine/tween/ShakeDriver.h"
#include "engine/tween/Tween.h"

namespace nb {

namespace {

// what is the name of the public helper, so the log points at the call that was made even when the
// work is done in LocalAxis.
bool Check(Transform* t, const char* what) {
    if (t) return true;
    Debug::LogError(std::string(what) + ": the transform is missing; no tween was made");
    return false;
}

// The target ties the tween to the transform's life. Tween checks its links before it runs a
// getter or setter, which is why the lambdas here use their Ref without testing it; a tween
// returned without a target would lose that check.
TweenHandle Targeted(TweenHandle h, Transform* t) {
    return h.SetTarget(t);
}

TweenHandle LocalAxis(Transform* t, int axis, float end, float duration, bool snapping, const char* what) {
    if (!Check(t, what)) return {};
    Ref<Transform> r(t);
    return Targeted(Tween::To<float>([r, axis] { return r->localPosition()[axis]; },
                                     [r, axis](float v) {
                                         // Read afresh at each step, so DOLocalMoveX and
                                         // DOLocalMoveY can run together on one transform. Writing
                                         // back a position kept from the start would undo the
                                         // other tween's axis.
                                         Vector3 p = r->localPosition();
                                         p[axis] = v;
                                         r->SetLocalPosition(p);
                                     },
                                     end, duration, snapping),
                    t);
}

float Snap(float v) {
    return static_cast<float>(Mathf::RoundToInt(v));
}

}  // namespace

// The end is fixed in world space, so a parent that moves meanwhile does not shift the goal.
// DOLocalMove aims at a point relative to the parent instead.
TweenHandle DOMove(Transform* t, Vector3 end, float duration, bool snapping) {
    if (!Check(t, "DOMove")) return {};
    Ref<Transform> r(t);
    return Targeted(Tween::To<Vector3>([r] { return r->position(); }, [r](Vector3 v) { r->SetPosition(v); },
                                       end, duration, snapping),
                    t);
}

TweenHandle DOLocalMove(Transform* t, Vector3 end, float duration, bool snapping) {
    if (!Check(t, "DOLocalMove")) return {};
    Ref<Transform> r(t);
    return Targeted(Tween::To<Vector3>([r] { return r->localPosition(); },
                                       [r](Vector3 v) { r->SetLocalPosition(v); }, end, duration, snapping),
                    t);
}

TweenHandle DOLocalMoveX(Transform* t, float end, float duration, bool snapping) {
    return LocalAxis(t, 0, end, duration, snapping, "DOLocalMoveX");
}
TweenHandle DOLocalMoveY(Transform* t, float end, float duration, bool snapping) {
    return LocalAxis(t, 1, end, duration, snapping, "DOLocalMoveY");
}
TweenHandle DOLocalMoveZ(Transform* t, float end, float duration, bool snapping) {
    return LocalAxis(t, 2, end, duration, snapping, "DOLocalMoveZ");
}

TweenHandle DOScale(Transform* t, float end, float duration) {
    return DOScale(t, Vector3{end, end, end}, duration);
}

TweenHandle DOScale(Transform* t, Vector3 end, float duration) {
    if (!Check(t, "DOScale")) return {};
    Ref<Transform> r(t);
    return Targeted(Tween::To<Vector3>([r] { return r->localScale(); },
                                       [r](Vector3 v) { r->SetLocalScale(v); }, end, duration),
                    t);
}

// The end goes to the driver as angles, together with mode, because a quaternion cannot tell a
// turn of 370 degrees from one of 10.
TweenHandle DORotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode) {
    if (!Check(t, "DORotate")) return {};
    Ref<Transform> r(t);
    auto d = std::make_unique<RotateDriver>([r] { return r->rotation(); },
                                            [r](Quaternion q) { r->SetRotation(q); }, endEuler, mode);
    return Targeted(Tween::Make(std::move(d), duration), t);
}

TweenHandle DOLocalRotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode) {
    if (!Check(t, "DOLocalRotate")) return {};
    Ref<Transform> r(t);
    auto d = std::make_unique<RotateDriver>([r] { return r->localRotation(); },
                                            [r](Quaternion q) { r->SetLocalRotation(q); }, endEuler, mode);
    return Targeted(Tween::Make(std::move(d), duration), t);
}

TweenHandle DOShakePosition(Transform* t, float duration, Vector3 strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
    if (!Check(t, "DOShakePosition")) return {};
    Ref<Transform> r(t);
    // Shared by both lambdas: capture writes the start value when the shake first plays and apply
    // reads it on later steps. A plain copy in each lambda would leave apply with a value that
    // capture never filled in.
    auto start = std::make_shared<Vector3>();
    auto capture = [r, start] { *start = r->localPosition(); };
    auto apply = [r, start, snapping](Vector3 offset) {
        if (offset == Vector3::zero()) {
            r->SetLocalPosition(*start);  // the exact start, never a snapped one
            return;
        }
        Vector3 p = *start + offset;
        // Rounds the sum and not the offset, so a fractional start still lands on whole units:
        // start 0.4 plus offset 0.3 is set as 1. The zero offset at the end then puts back 0.4.
        if (snapping) p = {Snap(p.x), Snap(p.y), Snap(p.z)};
        r->SetLocalPosition(p);
    };
    // The values must follow the field order of ShakeSettings. The duration is needed twice: here
    // it sets how many offsets are drawn, and in Make it sets how long the tween lasts.
    ShakeSettings s{duration, strength, vibrato, randomness, fadeOut};
    return Targeted(Tween::Make(std::make_unique<ShakeDriver>(s, capture, apply), duration), t);
}

TweenHandle DOShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
    return DOShakePosition(t, duration, Vector3{strength, strength, strength}, vibrato, randomness, snapping,
                           fadeOut);
}

TweenHandle DOShakeRotation(Transform* t, float duration, Vector3 strength, int vibrato, float randomness,
                            bool fadeOut) {
    if (!Check(t, "DOShakeRotation")) return {};
    Ref<Transform> r(t);
    auto start = std::make_shared<Quaternion>();
    auto capture = [r, start] { *start = r->localRotation(); };
    auto apply = [r, start](Vector3 offset) {
        // Multiplying on the right turns the object about its own axes. A zero offset uses the
        // stored start itself, so no rounding from the product is left behind.
        r->SetLocalRotation(offset == Vector3::zero() ? *start : *start * Quaternion::Euler(offset));
    };
    ShakeSettings s{duration, strength, vibrato, randomness, fadeOut};
    return Targeted(Tween::Make(std::make_unique<ShakeDriver>(s, capture, apply), duration), t);
}

TweenHandle DOShakeRotation(Transform* t, float duration, float strength, int vibrato, float randomness,
                            bool fadeOut) {
    return DOShakeRotation(t, duration, Vector3{strength, strength, strength}, vibrato, randomness, fadeOut);
}

TweenHandle DOPunchScale(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
    if (!Check(t, "DOPunchScale")) return {};
    Ref<Transform> r(t);
    auto start = std::make_shared<Vector3>();
    auto capture = [r, start] { *start = r->localScale(); };
    auto apply = [r, start](Vector3 offset) { r->SetLocalScale(*start + offset); };
    return Targeted(
        Tween::Make(std::make_unique<PunchDriver>(punch, vibrato, elasticity, capture, apply), duration), t);
}

}  // namespace nb
