// How Rigidbody::AddForce turns its argument into a change of velocity.
#pragma once

namespace nb {

enum class ForceMode {
    Force,           // continuous: gains force × fixedDeltaTime ÷ mass at the next physics step
    Acceleration,    // continuous, mass ignored: gains acceleration × fixedDeltaTime
    Impulse,         // at once: gains impulse ÷ mass
    VelocityChange,  // at once: gains the vector itself, mass ignored
};

}  // namespace nb
