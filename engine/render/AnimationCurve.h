// A curve of (time, value) keys with linear interpolation between keys and the end
// values held outside them. Keys are kept sorted by time (stable for equal times).
#pragma once

#include <vector>

#include "engine/assets/FieldVisitor.h"

namespace nb {

struct Keyframe {
    float time = 0;
    float value = 0;
    Keyframe() = default;
    Keyframe(float t, float v) : time(t), value(v) {}
    void Fields(FieldVisitor& v) {
        v("time", time);
        v("value", value);
    }
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    static AnimationCurve Constant(float value) { return AnimationCurve{{0, value}, {1, value}}; }

    float Evaluate(float time) const;
    // Index of the new key; -1 (nothing added) for a non-finite time or value.
    int AddKey(float time, float value);
    void SetKeys(std::vector<Keyframe> keys);
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }

    void Fields(FieldVisitor& v);

private:
    void Sort();
    std::vector<Keyframe> keys_;
};

}  // namespace nb
