// A gem spilled by a kill or by the player's death. It counts itself into the level's gem
// total the moment it comes alive, hops to a random spot nearby and shortly afterwards flies
// to the player's body at a fixed speed, vanishing on arrival (where the gem missions learn
// of it). With no living player it lies still until the level is retried.
//
// Layout (content/Prefabs/Token.json): Token (this, tag "Token", Rigidbody, trigger collider)
//   Picture  SpriteRenderer "art/items/gem", the pop on arrival in the world
//   Sparkle  ParticleSystem, left behind for a moment where the gem reaches the player
#pragma once

#include "engine/assets/FieldVisitor.h"
#include "game/Engine.h"

class Token : public Behaviour {
    NB_COMPONENT(Token)
public:
    static constexpr float kFlightSpeed = 20.0f;    // world units per second
    static constexpr float kArriveDistance = 0.1f;  // world units from the body
    static constexpr float kScatter = 2.0f;         // ± world units on x and z
    static constexpr float kSpillDelayMin = 0.5f;   // seconds after coming alive
    static constexpr float kSpillDelayMax = 0.7f;
    static constexpr float kRetryDelayMin = 0.4f;  // seconds after a retry
    static constexpr float kRetryDelayMax = 0.5f;
    static constexpr float kSparkleSeconds = 0.6f;  // life of the sparkle left on arrival

    Ref<Transform> picture;   // popped when the gem appears; may be absent
    Ref<GameObject> sparkle;  // played where the gem reaches the player; may be absent
    bool placed = false;      // laid out in the level: counts when picked up, not when alive

    void Fields(FieldVisitor& v) override {
        v("picture", picture);
        v("sparkle", sparkle);
        v("placed", placed);
    }

    // Begins the flight to the player's body, if the player is alive (also called by a revive).
    void StartMoving();
    Routine MoveTowardsPlayer(Ref<GameObject> player);
    // A new level or an abandoned one: the gem goes.
    void StartNewGame();
    void RetryLevel();

    // The body the gem is flying to (null before the flight).
    GameObject* target() const { return target_.get(); }
    bool flying() const { return static_cast<bool>(flight_); }
    // A placed gem the player has touched (always true for a spilled one).
    bool collected() const { return collected_; }

    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider* other) override;

private:
    void Arrive();
    Ref<GameObject> target_;
    RoutineHandle flight_;
    bool listening_ = false;
    bool collected_ = false;
};
