// A guard's bullet: pooled (the level lifecycle makes 100 copies at startup), pushed once
// at every spawn and then flown by physics alone. It costs the player one health point and
// goes back to the pool on its first contact with the player or a wall tagged "Obstacle";
// every other collider (guards, shield zones, pickups) is flown through.
//
// Layout (content/Prefabs/Bullet.json): one object with a dynamic Rigidbody, a trigger
// SphereCollider, a SpriteRenderer and this component, on the IgnoreRaycast layer so that
// taps on the floor never pick a bullet.
#pragma once

#include "game/Engine.h"

class Bullet : public Behaviour {
    NB_COMPONENT(Bullet)
public:
    // Force per second of frame time: the bullet's push at a spawn is speed × frame time,
    // applied as a continuous force over one physics step (velocity += force × step ÷ mass).
    float speed = 36000.0f;

    void Fields(FieldVisitor& v) override { v("speed", speed); }

    void OnEnable() override;
    void OnTriggerEnter(Collider* other) override;
};
