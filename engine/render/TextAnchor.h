// Where a block of text sits relative to its anchor point or box: shared by world labels and
// screen text. Stored as its number in content, in this order.
#pragma once

namespace nb {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

}  // namespace nb
