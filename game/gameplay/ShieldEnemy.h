// The shield zone around a shielded guard: a trigger tagged "Shield". While the player
// stands inside it (the player calls OnActiveShield on entering and OnDeactiveShield on
// leaving, after pushing itself back), the guard cannot be killed.
//
// The zone's object carries a kinematic Rigidbody, so its contacts reach this component
// only and never count as the guard's own crowding contacts.
#pragma once

#include "engine/render/ParticleSystem.h"
#include "game/Engine.h"

class Enemy;

class ShieldEnemy : public Behaviour {
    NB_COMPONENT(ShieldEnemy)
public:
    Ref<Enemy> enemy;                  // the guard this zone protects
    Ref<ParticleSystem> effectShield;  // played when the shield turns on; may be absent

    void Fields(FieldVisitor& v) override;

    // The zone stays where the guard was placed: the guard stands inside it at home and can be
    // reached once its patrol takes it out. (A zone carried along would protect it everywhere.)
    void Start() override;

    void OnActiveShield();
    void OnDeactiveShield();
};
