// How a looping tween begins its next cycle.
#pragma once

namespace nb {

enum class LoopType {
    Restart,      // jump back to the start value and play forward again
    Yoyo,         // play forward, then backward (the ease mirrored), and so on
    Incremental,  // each cycle continues from where the last ended, by the same change
};

}  // namespace nb
