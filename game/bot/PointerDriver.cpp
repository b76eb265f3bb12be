/*
 * Turns a wish to hold or tap a world point into pointer state for Input. Hold, Tap and Release
 * only record the wish; Frame projects the aim through the current camera and presses or lifts, so
 * it has to run every frame.
 */
#include "game/bot/PointerDriver.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace {

// Climbs the parents because the topmost hit may be a child, such as a label, of the Selectable.
bool OverButton(Vector2 screen) {
    if (!EventSystem::installed()) return false;
    GameObject* top = EventSystem::RaycastTop(screen);
    for (Transform* t = top ? top->transform() : nullptr; t; t = t->parent())
        if (t->gameObject()->GetComponent<Selectable>()) return true;
    return false;
}

}  // namespace

bool PointerDriver::ScreenFor(Vector3 world, Vector3 anchor, Vector2& screen) {
    Camera* cam = Camera::main();
    if (!cam) return false;
    const float w = static_cast<float>(cam->pixelWidth()), h = static_cast<float>(cam->pixelHeight());
    const float margin = 0.04f * std::min(w, h);
    // Halve the way towards the anchor until the point is usable; the anchor itself is the
    // last resort.
    Vector3 p = world;
    for (int i = 0; i < 10; ++i) {
        Vector3 s = cam->WorldToScreenPoint(p);
        screen = {s.x, s.y};
        bool onScreen = s.x >= margin && s.x <= w - margin && s.y >= margin && s.y <= h - margin;
        if (onScreen && !OverButton(screen)) return true;
        // Keeps 60% of the distance to the anchor: an aim 10 units away is tried at 10, 6, 3.6 and
        // so on.
        p = Vector3::Lerp(anchor, p, 0.6f);
    }
    Vector3 s = cam->WorldToScreenPoint(anchor);
    screen = {s.x, s.y};
    return true;
}

void PointerDriver::Hold(Vector3 world) {
    holding_ = true;
    tapPending_ = false;
    aim_ = world;
}

void PointerDriver::Tap(Vector3 world) {
    holding_ = false;
    tapPending_ = true;
    aim_ = world;
}

void PointerDriver::Release() {
    holding_ = false;
    tapPending_ = false;
}

void PointerDriver::Frame(Vector3 anchor) {
    if (holding_ || tapPending_) {
        Vector2 screen;
        if (ScreenFor(aim_, anchor, screen)) {
            lastScreen_ = screen;
            Input::SetPointer(true, screen);
        }
        // Cleared after one press, so the next Frame call falls through to the lift below.
        tapPending_ = false;
        return;
    }
    if (Input::GetMouseButton(0)) Input::SetPointer(false, lastScreen_);
}
