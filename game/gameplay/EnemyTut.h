// A scripted guard of the tutorial levels. It stands still until the script sends it to one
// of its points: the first on ActiveTut (the previous tutorial guard died), the second on
// every step event. It never looks for the player, never shoots and never patrols; it dies
// when the player touches it.
//
// Layout (content/Prefabs/EnemyTut.json): the body carries this, the NavMeshAgent, the tag
// "EnemyTut" and a trigger collider; the picture (sprite + animator) hangs off it.
#pragma once

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Engine.h"
#include "game/gameplay/GuardPace.h"

class EnemyTut : public Behaviour {
    NB_COMPONENT(EnemyTut)
public:
    static constexpr float kGlowDelay = 0.5f;  // seconds after the first frame

    // The fields a guard has, as far as a tutorial guard uses them.
    AssetRef<Prefab> bullet;  // unused: a tutorial guard never fires
    float reloadTime = 0.3f;
    Ref<Transform> bulletTransform;
    Ref<SpriteRenderer> spriteEnemy;
    AssetRef<Sprite> deadSprite;
    Ref<Behaviour> fieldOfView;  // must stay empty: a cone needs a real guard
    Ref<Animator> animator;
    Ref<NavMeshAgent> agent;
    float mapWidthMin = -3, mapWidthMax = 3;    // x range of the crowding walk (editor)
    float mapHeightMin = -3, mapHeightMax = 3;  // z range (editor)
    float fastSpeed = 3.5f;                     // the running speed (editor)
    Ref<GameObject> player;
    bool searchingForPlayer = true;
    bool fasterPatrol = false;
    bool movingToDeathPoint = false;
    bool startedTurning = false;
    bool protectByShield = false;
    bool isEnemyBonus = false;
    AssetRef<Prefab> effectSlash;         // may be absent
    Ref<ParticleSystem> effectGlow;       // may be absent
    std::vector<Ref<Transform>> posMove;  // points the script sends the guard to

    void Fields(FieldVisitor& v) override;

    bool ProtectByShield() const { return protectByShield; }
    void SetProtectByShield(bool v) { protectByShield = v; }

    void ActiveTut();
    void OnNextStep();
    void MoveToPosition(Vector3 pos);
    void OnDead();
    void SlowDownAgent();
    void SpeedUpAgent();

    bool dead() const { return dead_; }

    void Start() override;
    void Update() override;
    void OnTriggerStay(Collider* other) override;
    void OnDestroy() override;

private:
    void Face(float x);
    void PlayGlow();
    GuardPace pace_;  // running at fastSpeed; the agent's editor values say which pace it starts at
    bool listening_ = false;
    bool dead_ = false;
};
