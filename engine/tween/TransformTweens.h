// Tween helpers for transforms. Each one targets the transform (its destruction kills
// the tween silently; TweenService::Kill(transform) stops it) and reads its start value
// when it first plays. A null transform logs an error and returns an empty handle.
#pragma once

#include "engine/core/Math.h"
#include "engine/tween/RotateMode.h"
#include "engine/tween/TweenHandle.h"

namespace nb {

class Transform;

// World position.
TweenHandle DOMove(Transform* t, Vector3 end, float duration, bool snapping = false);
TweenHandle DOLocalMove(Transform* t, Vector3 end, float duration, bool snapping = false);
// One axis of the local position; the other two stay as they are at each step.
TweenHandle DOLocalMoveX(Transform* t, float end, float duration, bool snapping = false);
TweenHandle DOLocalMoveY(Transform* t, float end, float duration, bool snapping = false);
TweenHandle DOLocalMoveZ(Transform* t, float end, float duration, bool snapping = false);

// Local scale.
TweenHandle DOScale(Transform* t, float end, float duration);
TweenHandle DOScale(Transform* t, Vector3 end, float duration);

// Rotation to Euler angles in degrees (z, then x, then y).
TweenHandle DORotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
TweenHandle DOLocalRotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);

// Shakes the local position around its start and ends exactly on it. strength: largest
// offset (a float applies to every axis); vibrato: shakes per second; randomness: degrees
// of spread between successive directions; snapping rounds positions to whole units.
TweenHandle DOShakePosition(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                            float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
TweenHandle DOShakePosition(Transform* t, float duration, float strength = 1.0f, int vibrato = 10,
                            float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
// Shakes the local rotation by Euler offsets (degrees) about the object's own axes.
TweenHandle DOShakeRotation(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                            float randomness = 90.0f, bool fadeOut = true);
TweenHandle DOShakeRotation(Transform* t, float duration, float strength = 90.0f, int vibrato = 10,
                            float randomness = 90.0f, bool fadeOut = true);

// Elastic punch of the local scale towards scale + punch, back to the start scale.
TweenHandle DOPunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10,
                         float elasticity = 1.0f);

}  // namespace nb
