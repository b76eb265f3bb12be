// A key lying in a level: the copies the player throws out when it dies, and the level's own
// key pickups. It spins while it is active. On a retry a thrown-out copy counts itself back
// into the level's key total and flies to the revived player, vanishing on arrival; a key the
// player never picked up stays where it lies, to be collected by touch.
//
// A key counted by a retry is no longer a pickup: it drops its "Key" tag and its colliders at
// once, so touching it on the way back cannot count it a second time.
#pragma once

#include "engine/tween/TweenHandle.h"
#include "game/Engine.h"

class Key : public Behaviour {
    NB_COMPONENT(Key)
public:
    static constexpr float kFlightSpeed = 20.0f;    // world units per second
    static constexpr float kArriveDistance = 0.1f;  // world units from the body
    static constexpr float kSpinSeconds = 15.0f;    // one turn of -360° about local z
    static constexpr float kRetryDelayMin = 0.4f;   // seconds after a retry
    static constexpr float kRetryDelayMax = 0.5f;

    TweenHandle rotate;      // the idle spin while active
    bool thrownOut = false;  // set by the player on the copies it drops at its death

    void StartMoving();
    Routine MoveTowardsPlayer(Ref<GameObject> player);
    void RetryLevel();

    bool flying() const { return static_cast<bool>(flight_); }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void StopBeingPickup();
    RoutineHandle flight_;
    bool listening_ = false;
};
