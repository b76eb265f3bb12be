// Keeps a windowed run at a steady frame rate and off the processor when there is nothing new
// to show. With working vsync the display already sets the rate (the wait comes out at zero);
// without it (a virtual display, a driver that ignores the swap interval) the loop sleeps out
// the rest of each frame. After a second of frames that drew exactly what the screen already
// shows, and no input, the rate drops to `idleFps` until something changes or a finger lands.
#pragma once

namespace nb {

struct FramePacerDesc {
    double fps = 60;         // frames per second when something moves; 0 = no cap
    double idleFps = 10;     // while nothing on screen changes
    double idleAfter = 1.0;  // seconds of unchanged frames before slowing down
};

class FramePacer {
public:
    explicit FramePacer(FramePacerDesc desc = {}) : desc_(desc) {}
    // After a frame: how long it took (update, draw and present), whether its picture matched
    // the one before, and whether input arrived. Returns the seconds to wait before the next.
    double AfterFrame(double frameSeconds, bool unchanged, bool input);
    bool idle() const { return idle_; }
    double interval() const;

private:
    FramePacerDesc desc_;
    double unchangedFor_ = 0;
    bool idle_ = false;
};

}  // namespace nb
