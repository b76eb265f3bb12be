// The bot's finger. It holds the primary pointer on a floor point (or on a guard), re-aimed
// through the main camera every frame as the camera follows the character, and lifts it.
// The finger stays on the screen and off the buttons, as a real one would.
#pragma once

#include "game/Engine.h"

class PointerDriver {
public:
    // Keeps the finger on this world point until Release or another Hold.
    void Hold(Vector3 world);
    // Puts the finger down on this point for one frame, then lifts it.
    void Tap(Vector3 world);
    void Release();
    bool holding() const { return holding_; }
    Vector3 aim() const { return aim_; }

    // Pushes this frame's pointer state into Input; runs at the start of every frame.
    // `anchor` is the character's position, where the finger slides to when the aim is
    // off screen or under a button.
    void Frame(Vector3 anchor);

    // The screen point for a world point, moved towards `anchor` until it lies on the screen
    // and not over a button. False when no camera.
    static bool ScreenFor(Vector3 world, Vector3 anchor, Vector2& screen);

private:
    bool holding_ = false;
    bool tapPending_ = false;
    Vector3 aim_{};
    Vector2 lastScreen_{};
};
