// Rotation towards Euler angles (degrees, z then x then y) in one of the RotateModes.
// Engine-internal; the transform helpers build it.
#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/RotateMode.h"
#include "engine/tween/TweenDriver.h"

namespace nb {

class RotateDriver : public TweenDriver {
public:
    RotateDriver(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter, Vector3 endEuler,
                 RotateMode mode);

    void Capture() override;
    void MakeRelative() override;
    void SwapForFrom() override;
    void Apply(float p, int64_t cycle) override;
    void ApplyEdge(bool atEnd, int64_t cycle) override;

private:
    Quaternion At(float p, int64_t cycle) const;

    std::function<Quaternion()> getter_;
    std::function<void(Quaternion)> setter_;
    Vector3 endEuler_;
    RotateMode mode_;
    Quaternion startQ_{}, endQ_{};
    Vector3 startEuler_{};  // each angle in (-180, 180]
};

}  // namespace nb
