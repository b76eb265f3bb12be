/*
 * Evaluates a piecewise-linear curve by binary search over keys held in time order. The
 * constructor, SetKeys and reading through Fields restore that order with Sort, while AddKey
 * inserts at the right place, so Evaluate can search without checking.
 */
#include "engine/render/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace nb {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : keys_(keys) {
    Sort();
}

void AnimationCurve::Sort() {
    // A key at an infinite or NaN time (a route of zero length divides by zero) would turn
    // every evaluation into NaN; such keys are dropped.
    std::erase_if(keys_, [](const Keyframe& k) { return !std::isfinite(k.time) || !std::isfinite(k.value); });
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // For a time strictly between the end keys, hi is the first later key and hi - 1 exists. Keys
    // (0, 10) and (2, 20) at time 0.5 give 12.5.
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    auto lo = hi - 1;
    float span = hi->time - lo->time;
    if (span <= 0) return hi->value;
    return Mathf::LerpUnclamped(lo->value, hi->value, (time - lo->time) / span);
}

int AnimationCurve::AddKey(float time, float value) {
    if (!std::isfinite(time) || !std::isfinite(value)) return -1;
    // Inserting after keys of equal time matches what the stable sort does with them.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    it = keys_.insert(it, Keyframe{time, value});
    return static_cast<int>(it - keys_.begin());
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    Sort();
}

void AnimationCurve::Fields(FieldVisitor& v) {
    v("keys", keys_);
    if (v.reading()) Sort();
}

}  // namespace nb
