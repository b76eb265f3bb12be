/*
 * Gives the shared clocks their starting values and lets Reset return them there between runs.
 */
#include "engine/core/Time.h"

namespace nb {

float Time::deltaTime = 0;
float Time::unscaledDeltaTime = 0;
float Time::time = 0;
float Time::unscaledTime = 0;
float Time::realtimeSinceStartup = 0;
float Time::timeScale = 1;
float Time::fixedDeltaTime = 0.02f;
float Time::fixedTime = 0;
bool Time::inFixedTimeStep = false;
int64_t Time::frameCount = 0;
float Time::maximumDeltaTime = 1.0f / 3.0f;

// maximumDeltaTime isn't touched, so a changed limit survives a reset.
void Time::Reset() {
    deltaTime = unscaledDeltaTime = time = unscaledTime = realtimeSinceStartup = fixedTime = 0;
    timeScale = 1;
    fixedDeltaTime = 0.02f;
    inFixedTimeStep = false;
    frameCount = 0;
}

}  // namespace nb
