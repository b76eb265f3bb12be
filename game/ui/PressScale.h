// The press feedback both button kinds share: while held the button scales from its rest
// size towards rest × factor over ZoomInTime on the game clock (it follows the time scale);
// the release puts it back to the rest size at once.
#pragma once

#include "game/Engine.h"

class PressScale {
public:
    static constexpr float ZoomInTime = 0.1f;  // seconds to reach the pressed size

    // Starts the scale routine on `owner` (its own transform), replacing one still running.
    void Press(Behaviour& owner, Vector3 rest, float factor);
    // Stops the routine and puts the owner back to `rest`.
    void Release(Behaviour& owner, Vector3 rest);

private:
    Routine ScaleOverTime(Transform* t, Vector3 from, Vector3 to, float seconds);

    RoutineHandle routine_;
};
