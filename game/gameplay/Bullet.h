// A guard's bullet: pooled (the level lifecycle makes 100 copies at startup), pushed once
// at every spawn and then flown by physics alone. It costs the player one health point and
// goes back to the pool on its first contact with the player or a wall tagged "Obstacle";
// every other collider (guards, shield zones, pickups) is flown through.
//
// Layout (content/Prefabs/Bullet.json): one object with a dynamic Rigidbody, a trigger
// SphereCollider, a SpriteRenderer and this component, on the IgnoreRaycast layer so that
// taps on the floor never pick a bullet.
#pragma once

#include "engine/assets/FieldVisitor.h"
#include "game/Engine.h"

class Bullet : public Behaviour {
    NB_COMPONENT(Bullet)
public:
    // The push at a spawn is speed × kPushFrameTime, applied as a continuous force over one
    // physics step (velocity += force × step ÷ mass). It is measured against a fixed 60 Hz
    // frame rather than the frame it happens in, so a bullet flies as fast at 30 frames per
    // second as at 120.
    static constexpr float kPushFrameTime = 1.0f / 60.0f;  // seconds
    float speed = 36000.0f;

    void Fields(FieldVisitor& v) override { v("speed", speed); }

    void OnEnable() override;
    void OnTriggerEnter(Collider* other) override;
};
