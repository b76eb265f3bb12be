// A guard of a level. It patrols at walking pace between random points of the floor,
// stopping now and then to look around; while its vision cone sees the player it stands,
// turns towards the player and fires (one more firing routine per 0.2 s detection tick, so
// its rate of fire grows), and alerts the other guards; when it loses sight it runs after
// the player for 4 to 7 half-second steps. A kill within hearing sends it running to the
// spot. Regular ("Enemy"), shielded ("EnemyShield") and bonus ("EnemyBonus", isEnemyBonus:
// never fires, never alerts) guards all use this class.
//
// Layout of a guard (content/Prefabs/Enemy.json, EnemyShield.json, EnemyBonus.json):
//   Body (root)  this, NavMeshAgent, trigger SphereCollider, tag and layer "Enemy"
//     Picture      SpriteRenderer + Animator, local Euler (90, -90, 0): the art's right-facing
//                  figure points along the body's forward, where the cone looks and bullets fly
//     Muzzle       where bullets appear
//     Glow         ParticleSystem (the highlight)
//     FieldOfView  FieldOfView + MeshFilter + MeshRenderer: the cone
//     Shield       (shielded guards) ShieldEnemy, trigger zone tagged "Shield"
// The guard's logic sits on the body, so deactivating the body at death ends it. The
// picture is handed to the body's parent at death, so the dead picture stays on the floor.
#pragma once

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenHandle.h"
#include "game/Engine.h"
#include "game/gameplay/FieldOfView.h"
#include "game/gameplay/GuardPace.h"

class Enemy : public Behaviour {
    NB_COMPONENT(Enemy)
public:
    static constexpr float kArriveDistance = 0.1f;     // world units: a patrol point is reached
    static constexpr float kDeathPointArrive = 0.15f;  // world units: a kill spot is reached
    static constexpr float kChaseStepSeconds = 0.5f;
    static constexpr float kGlowDelay = 0.5f;  // seconds from start to the first highlight
    static constexpr float kSlashScale = 2.5f;
    static constexpr float kGunBob = 0.1f;  // local units the gun dips while walking
    static constexpr float kGunBobSeconds = 0.2f;

    // Editor fields.
    AssetRef<Prefab> bullet;          // spawned from the object pool
    Ref<GameObject> gun;              // may be absent
    float reloadTime = 0.3f;          // seconds between two shots of one firing routine
    Ref<Transform> bulletTransform;   // the muzzle
    Ref<SpriteRenderer> spriteEnemy;  // the picture
    AssetRef<Sprite> deadSprite;
    Ref<FieldOfView> fieldOfView;
    Ref<Animator> animator;
    Ref<NavMeshAgent> agent;         // its object is the body
    bool isEnemyBonus = false;       // never fires, never alerts
    AssetRef<Prefab> effectSlash;    // may be absent; pooled, spawned where the guard dies
    Ref<ParticleSystem> effectGlow;  // may be absent

    // Run-time state.
    float mapWidthMin = 0, mapWidthMax = 0;    // x range of patrol points (from the ground)
    float mapHeightMin = 0, mapHeightMax = 0;  // z range of patrol points
    float fastSpeed = 0;                       // the agent's editor speed: running
    GuardPace pace;                            // running at the agent's editor values, or walking
    Ref<GameObject> player;                    // the player's body
    bool searchingForPlayer = true;            // patrolling, not engaged
    bool fasterPatrol = false;                 // alerted: keeps running until reset
    bool movingToDeathPoint = false;
    bool startedTurning = false;  // a look-around turn is in progress
    bool protectByShield = false;
    Vector3 randomPos{};  // last patrol point or chase target
    Vector3 posGun{};
    TweenHandle tweenGun;
    // Counts for the state dump and tests: firing routines started, chases started.
    int firingRoutinesStarted = 0;
    int chasesStarted = 0;

    void Fields(FieldVisitor& v) override;

    bool ProtectByShield() const { return protectByShield; }
    void SetProtectByShield(bool v) { protectByShield = v; }

    // Engage: stop, turn, start one more firing routine, alert the patrolling guards.
    void ShootPlayer();
    // Turns towards the target every frame while the cone sees the player.
    Routine RotateTowardsPlayer(Ref<GameObject> target);
    // Run after the player for 4 to 7 half-second steps, then patrol (still running).
    void StartChasingPlayer();
    // Run to a kill spot.
    void MoveToPosition(Vector3 pos);
    void MoveToRandomPosition();
    void SlowDownAgent();
    void SpeedUpAgent();
    void OnDead();
    // Back to calm, walking patrol; stops every routine of the guard.
    void ResetEnemy();

    // Every guard created so far and not destroyed (dead ones included), in creation order.
    static std::vector<Enemy*> All();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerStay(Collider* other) override;
    void OnDestroy() override;

private:
    Routine IELookAround();
    Routine IEShootPlayer();
    Routine IEChasePlayer();
    void TurnTowards(Vector3 target);
    void CheckPress();
    void PlayGlow();
};
