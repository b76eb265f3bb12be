// A guard's two paces on its navigation agent: running at its editor values, walking at
// speed / 2.5, angular speed / 2 and acceleration / 3 of them. A switch sets the agent's
// values from the running ones rather than scaling what the agent has, so any number of
// switches leaves them exact; a switch to the pace the guard already has changes nothing.
#pragma once

#include "engine/nav/NavMeshAgent.h"

struct GuardPace {
    static constexpr float kWalkSpeedDivisor = 2.5f;
    static constexpr float kWalkAngularFactor = 0.5f;
    static constexpr float kWalkAccelerationDivisor = 3.0f;

    // The running pace, and whether the agent has it now.
    float speed = 0, angularSpeed = 0, acceleration = 0;
    bool running = true;

    // The pace of an agent that runs at `runSpeed`: at or above it the agent runs now and its
    // values are the running ones; below it the agent walks and they are the walking ones.
    static GuardPace Of(const nb::NavMeshAgent& agent, float runSpeed);

    void Walk(nb::NavMeshAgent& agent);
    void Run(nb::NavMeshAgent& agent);
};
