/*
 * Works out the wait after each frame from a running total of unchanged time that picks between
 * two intervals.
 */
#include "engine/app/FramePacer.h"

#include <algorithm>

namespace nb {

double FramePacer::interval() const {
    double fps = idle_ ? desc_.idleFps : desc_.fps;
    if (desc_.fps > 0 && idle_) fps = std::min(fps, desc_.fps);
    return fps > 0 ? 1.0 / fps : 0.0;
}

double FramePacer::AfterFrame(double frameSeconds, bool unchanged, bool input) {
    if (!unchanged || input) {
        unchangedFor_ = 0;
        idle_ = false;
    } else {
        // The wait is not part of frameSeconds, so a 4 ms frame at 60 fps still counts as about
        // 16.7 ms.
        unchangedFor_ += std::max(frameSeconds, interval());
        idle_ = desc_.idleFps > 0 && unchangedFor_ >= desc_.idleAfter;
    }
    return std::max(0.0, interval() - frameSeconds);
}

}  // namespace nb
