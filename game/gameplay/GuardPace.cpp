/*
 * Switches a navigation agent between walking and running, always working from the stored running
 * values.
 */
#include "game/gameplay/GuardPace.h"

// Recovers running values from a walking agent by inverting Walk: angular speed 60 becomes 120 and
// acceleration 8 becomes 24.
GuardPace GuardPace::Of(const nb::NavMeshAgent& agent, float runSpeed) {
    GuardPace p;
    p.running = agent.speed >= runSpeed;
    p.speed = runSpeed;
    p.angularSpeed = p.running ? agent.angularSpeed : agent.angularSpeed / kWalkAngularFactor;
    p.acceleration = p.running ? agent.acceleration : agent.acceleration * kWalkAccelerationDivisor;
    return p;
}

void GuardPace::Walk(nb::NavMeshAgent& agent) {
    if (!running) return;
    running = false;
    agent.speed = speed / kWalkSpeedDivisor;
    agent.angularSpeed = angularSpeed * kWalkAngularFactor;
    agent.acceleration = acceleration / kWalkAccelerationDivisor;
}

void GuardPace::Run(nb::NavMeshAgent& agent) {
    if (running) return;
    running = true;
    agent.speed = speed;
    agent.angularSpeed = angularSpeed;
    agent.acceleration = acceleration;
}
