/*
 * Remembers the id of the steering finger and forwards its events to Input, which holds the
 * position and pressed state.
 */
#include "engine/input/Touch.h"

#include "engine/input/Input.h"

namespace nb {

namespace {
std::optional<int64_t> gPrimary;
}

void Touch::FingerDown(int64_t id, Vector2 screen) {
    if (gPrimary) return;  // a second finger never takes over a steering one
    gPrimary = id;
    Input::SetPointer(true, screen);
}

void Touch::FingerMove(int64_t id, Vector2 screen) {
    // An empty optional equals no id, so moves without a steering finger are dropped.
    if (gPrimary == id) Input::MovePointer(screen);
}

void Touch::FingerUp(int64_t id, Vector2 screen) {
    if (gPrimary != id) return;
    // A finger already resting on the screen does not take over; the next FingerDown does.
    gPrimary.reset();
    Input::SetPointer(false, screen);
}

void Touch::FingerCancel(int64_t id) {
    if (gPrimary != id) return;
    gPrimary.reset();
    Input::SetPointer(false, Input::mousePosition());
}

std::optional<int64_t> Touch::primary() {
    return gPrimary;
}
void Touch::Reset() {
    gPrimary.reset();
}

}  // namespace nb
