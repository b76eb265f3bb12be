// How a rotation tween travels from its start rotation to its end angles.
#pragma once

namespace nb {

enum class RotateMode {
    Fast,           // the shortest way between the two rotations (never beyond 180 degrees)
    FastBeyond360,  // by the full Euler difference, so (0, 0, -360) is one whole turn
    LocalAxisAdd,   // the end angles are added to the start rotation about the object's own axes
};

}  // namespace nb
