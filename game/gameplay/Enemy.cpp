/*
 * Runs a guard through a few flags, one NavMeshAgent and coroutines for whatever takes time.
 * Update starts a look-around when a patrolling guard reaches its point; ShootPlayer clears
 * searchingForPlayer and holds the agent; StartChasingPlayer releases it, and the chase routine
 * ends by setting the flag again. Start has to run before the guard moves, because it takes the
 * running pace from the agent and the patrol bounds from the ground.
 */
#include "game/gameplay/Enemy.h"

#include <algorithm>

#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Prefab.h"
#include "engine/core/StateDump.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "game/core/PoolExtensions.h"
#include "game/gameplay/AudioManager.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/ShieldEnemy.h"

namespace {
// Live guards in creation order; entries leave when their guard is destroyed.
std::vector<Ref<Enemy>>& Registry() {
    // Built at the first call, so it exists before any guard registers, whatever the order of
    // static setup.
    static std::vector<Ref<Enemy>> all;
    return all;
}

bool IsGuardTag(const std::string& tag) {
    return tag == "Enemy" || tag == "EnemyBonus" || tag == "EnemyShield";
}

// The body turns to where it walks, looks and shoots (its forward, +z, is the cone's axis and
// the bullets' heading), so the picture, whose art faces +x, is turned a quarter to the left
// once and for all rather than flipped between right and left like the player's.
const Vector3 kFaceForward{90, -90, 0};

Json DumpGuards() {
    Json list = Json::array();
    for (Enemy* e : Enemy::All()) {
        GameObject* body = e->gameObject();
        Vector3 p = body->transform()->position();
        Json g;
        g["name"] = body->name;
        g["tag"] = body->tag.str();
        g["alive"] = body->activeSelf();
        g["position"] = Json::array({p.x, p.y, p.z});
        g["searchingForPlayer"] = e->searchingForPlayer;
        g["fasterPatrol"] = e->fasterPatrol;
        g["movingToDeathPoint"] = e->movingToDeathPoint;
        g["startedTurning"] = e->startedTurning;
        g["protectByShield"] = e->protectByShield;
        g["isEnemyBonus"] = e->isEnemyBonus;
        g["firingRoutinesStarted"] = e->firingRoutinesStarted;
        g["chasesStarted"] = e->chasesStarted;
        g["seesPlayer"] = e->fieldOfView ? e->fieldOfView->justSawPlayer : false;
        list.push_back(std::move(g));
    }
    return list;
}
}  // namespace

void Enemy::Fields(FieldVisitor& v) {
    v("bullet", bullet);
    v("gun", gun);
    v("reloadTime", reloadTime);
    v("bulletTransform", bulletTransform);
    v("spriteEnemy", spriteEnemy);
    v("deadSprite", deadSprite);
    v("fieldOfView", fieldOfView);
    v("animator", animator);
    v("agent", agent);
    v("isEnemyBonus", isEnemyBonus);
    v("effectSlash", effectSlash);
    v("effectGlow", effectGlow);
}

std::vector<Enemy*> Enemy::All() {
    std::vector<Enemy*> out;
    for (const Ref<Enemy>& r : Registry())
        if (Enemy* e = r.get()) out.push_back(e);
    return out;
}

void Enemy::Awake() {
    auto& all = Registry();
    all.erase(std::remove_if(all.begin(), all.end(), [](const Ref<Enemy>& r) { return !r; }), all.end());
    all.emplace_back(this);
    StateDump::AddReporter("Guards", DumpGuards);
}

void Enemy::OnDestroy() {
    auto& all = Registry();
    all.erase(
        std::remove_if(all.begin(), all.end(), [this](const Ref<Enemy>& r) { return !r || r.get() == this; }),
        all.end());
    tweenGun.Kill(false);
}

void Enemy::Start() {
    // The editor speed has to be read before SlowDownAgent changes the agent, because it becomes
    // the running pace.
    fastSpeed = agent->speed;
    pace = GuardPace::Of(*agent, fastSpeed);
    if (spriteEnemy) spriteEnemy->transform()->SetLocalEulerAngles(kFaceForward);
    if (gun) posGun = gun->transform()->localPosition();
    SlowDownAgent();
    GameObject* ground = GameObject::FindGameObjectWithTag("Ground");
    if (!ground)
        throw std::runtime_error("Enemy '" + gameObject()->name + "': the level has no active \"Ground\"");
    // Position plus or minus half the scale gives the floor's edges: centre x 2 and scale 10 give
    // -3 to 7. This fits an unrotated ground that is one unit wide at scale 1.
    Vector3 g = ground->transform()->position();
    Vector3 s = ground->transform()->localScale();
    mapWidthMax = g.x + s.x * 0.5f;
    mapWidthMin = g.x - s.x * 0.5f;
    mapHeightMax = g.z + s.z * 0.5f;
    mapHeightMin = g.z - s.z * 0.5f;
    // Patrol cannot work without the ground's bounds, so a missing ground throws; a missing player
    // is only logged, and the code that uses it checks for null.
    player = GameObject::FindGameObjectWithTag("Player");
    if (!player) Debug::LogError("Enemy '" + gameObject()->name + "': the level has no active \"Player\"");
    // The delayed call can outlive the guard, so it captures a ref to the particles and not the
    // guard itself.
    Ref<ParticleSystem> glow = effectGlow;
    Tween::DelayedCall(kGlowDelay, [glow] {
        if (glow) glow->Play();
    });
}

void Enemy::Update() {
    // Comes before the pause check, so a press still highlights the guard while the game is
    // paused.
    CheckPress();
    if (GameController* gc = GameController::Instance(); gc && gc->IsPause) return;

    // The walk cycle follows the real speed: 4 units a second play it at rate 1, 2 at half rate,
    // and a standing guard freezes it.
    float v = agent->velocity().magnitude();
    if (animator) {
        animator->SetFloat("Velocity", v);
        animator->speed = v * 0.25f;
    }
    // The agent stays at its point while the guard turns, so without the startedTurning test every
    // frame would start another look-around.
    if (searchingForPlayer && !startedTurning && agent->RemainingWithin(kArriveDistance))
        StartRoutine(IELookAround());
    // An alerted guard keeps running after it arrives; only a calm one drops back to a walk.
    if (movingToDeathPoint && agent->RemainingWithin(kDeathPointArrive)) {
        movingToDeathPoint = false;
        if (!fasterPatrol) SlowDownAgent();
    }
    // Killing the bob leaves the gun wherever it was, so each new one first returns it to posGun;
    // otherwise the gun would drift lower with every stop.
    if (agent->hasPath() && gun && !tweenGun.IsActive()) {
        Transform* g = gun->transform();
        g->SetLocalPosition(posGun);
        tweenGun = DOLocalMoveY(g, g->localPosition().y - kGunBob, kGunBobSeconds)
                       .SetEase(Ease::Linear)
                       .SetLoops(-1, LoopType::Yoyo);
    } else if (!agent->hasPath() && tweenGun.IsActive()) {
        tweenGun.Kill(false);
        tweenGun = TweenHandle();
    }
}

// The highlight when the pointer goes down on this guard's collider.
void Enemy::CheckPress() {
    if (!effectGlow || !Input::GetMouseButtonDown(0)) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    RaycastHit hit;
    if (!Physics::Raycast(cam->ScreenPointToRay(Input::mousePosition()), hit)) return;
    // Only a collider on the body itself matches; one on a child object, such as a shield zone,
    // does not.
    if (hit.collider && hit.collider->gameObject() == gameObject()) PlayGlow();
}

void Enemy::PlayGlow() {
    if (effectGlow) effectGlow->Play();
}

// The draw is 0 or 1, so half the time the guard walks on at once; otherwise it turns on the spot
// for 1 to 4 seconds first.
Routine Enemy::IELookAround() {
    if (Random::Range(0, 2) == 1) {
        MoveToRandomPosition();
        startedTurning = false;
        co_return;
    }
    startedTurning = true;
    float endTime = Time::time + Random::Range(1.0f, 4.0f);
    // At 60 frames a second a rate of 0.5 turns the guard 30 degrees a second.
    float turnRate = Random::Range(0.2f, 1.0f);
    if (Random::Range(0, 2) == 0) turnRate = -turnRate;
    while (endTime > Time::time) {
        // Degrees per frame, not per second; a frame in which no game time passes (a
        // full-screen ad holds the game) does not turn the guard.
        if (Time::deltaTime > 0) transform()->Rotate({0, turnRate, 0});
        co_await WaitForEndOfFrame{};
    }
    MoveToRandomPosition();
    startedTurning = false;
}

// Draws evenly from the floor's rectangle at height 0; finding a way to the point is left to the
// agent.
void Enemy::MoveToRandomPosition() {
    float x = Random::Range(mapWidthMin, mapWidthMax);
    float z = Random::Range(mapHeightMin, mapHeightMax);
    randomPos = {x, 0, z};
    agent->SetDestination(randomPos);
}

void Enemy::SlowDownAgent() {
    pace.Walk(*agent);
}

void Enemy::SpeedUpAgent() {
    pace.Run(*agent);
}

// Guards that touch while patrolling pick new points until they part. A guard alerted by another
// still has searchingForPlayer set, so contact can divert it too, until its next chase step aims
// at the player again.
void Enemy::OnTriggerStay(Collider* other) {
    if (!other || !searchingForPlayer) return;
    if (IsGuardTag(other->gameObject()->tag)) MoveToRandomPosition();
}

void Enemy::TurnTowards(Vector3 target) {
    Transform* body = agent->transform();
    Vector3 d = target - body->position();
    d.y = 0;  // the body turns on the floor plane only
    // A target at the body's own x and z gives no heading to look along.
    if (d.sqrMagnitude() < 1e-10f) return;
    // Each call closes a share of the remaining angle, so the turn slows as it nears the target:
    // at 60 frames a second the share is 2/60, about 3 percent. The clamp matters for frames
    // longer than half a second.
    float t = Mathf::Clamp01(2.0f * Time::deltaTime);
    body->SetRotation(Quaternion::Lerp(body->rotation(), Quaternion::LookRotation(d), t));
}

void Enemy::ShootPlayer() {
    if (isEnemyBonus) return;
    if (player) TurnTowards(player->transform()->position());
    StartRoutine(IEShootPlayer());
    ++firingRoutinesStarted;
    // Must be cleared before the loop below, which alerts guards whose flag is still set;
    // otherwise this guard would chase as well and release the agent stopped here.
    searchingForPlayer = false;
    agent->SetIsStopped(true);
    for (const char* tag : {"Enemy", "EnemyBonus", "EnemyShield"})
        for (GameObject* go : GameObject::FindGameObjectsWithTag(tag))
            if (Enemy* e = go->GetComponent<Enemy>(); e && e->searchingForPlayer) e->StartChasingPlayer();
}

// Each routine keeps its own timer and ends once the cone has lost the player. Two routines at a
// reloadTime of 0.3 fire about 20 shots in 3 seconds.
Routine Enemy::IEShootPlayer() {
    while (fieldOfView && fieldOfView->justSawPlayer) {
        if (AudioManager* audio = AudioManager::Instance()) audio->ShootSound();
        Vector3 muzzle = bulletTransform ? bulletTransform->position() : transform()->position();
        // The bullet takes the body's rotation, not the muzzle's, and Bullet pushes itself along
        // its own forward, so shots go where the body faces.
        PoolExtensions::Spawn(bullet, muzzle, agent->transform()->rotation(), true);
        co_await WaitForSeconds{reloadTime};
    }
}

Routine Enemy::RotateTowardsPlayer(Ref<GameObject> target) {
    while (fieldOfView && fieldOfView->justSawPlayer) {
        // Checked again every frame, because the target can be destroyed while the routine waits.
        if (!target) co_return;
        TurnTowards(target->transform()->position());
        co_await WaitForEndOfFrame{};
    }
}

void Enemy::StartChasingPlayer() {
    if (!fasterPatrol) {
        fasterPatrol = true;
        SpeedUpAgent();
    }
    // ShootPlayer may have stopped the agent; without the release the guard would get new
    // destinations and stay where it is.
    agent->SetIsStopped(false);
    StartRoutine(IEChasePlayer());
    ++chasesStarted;
}

Routine Enemy::IEChasePlayer() {
    for (int i = 0;; ++i) {
        int bound = Random::Range(4, 8);  // 4 to 7 steps, drawn again at every step
        // At i = 4 the chase ends with a chance of one in four, at 5 one in two, at 6 three in
        // four and at 7 for certain, so it lasts 2 to 3.5 seconds.
        if (i >= bound) {
            searchingForPlayer = true;
            MoveToRandomPosition();
            co_return;
        }
        if (player) {
            randomPos = player->transform()->position();
            agent->SetDestination(randomPos);
        }
        co_await WaitForSeconds{kChaseStepSeconds};
    }
}

// Leaves searchingForPlayer alone, so a patrolling guard goes on to look around once it reaches
// the spot.
void Enemy::MoveToPosition(Vector3 pos) {
    movingToDeathPoint = true;
    if (!fasterPatrol) SpeedUpAgent();
    agent->SetDestination(pos);
}

void Enemy::OnDead() {
    PlayGlow();
    agent->SetIsStopped(true);
    if (animator) animator->SetEnabled(false);
    if (gun) gun->SetActive(false);
    if (spriteEnemy) {
        if (deadSprite) spriteEnemy->sprite = deadSprite;
        // The body goes dark below; the dead picture stays on the floor with the level.
        spriteEnemy->transform()->SetParent(agent->transform()->parent(), true);
    }
    Vector3 here = agent->transform()->position();
    gameObject()->SetActive(false);
    // A dead guard's shield zone protects nothing and pushes no one: it goes with the guard.
    for (ShieldEnemy* zone : FindObjectsOfType<ShieldEnemy>())
        if (zone->enemy.get() == this) zone->gameObject()->SetActive(false);
    if (!effectSlash) return;
    GameObject* fx = PoolExtensions::Spawn(effectSlash, here, Quaternion::identity(), true);
    if (!fx) return;
    fx->transform()->SetLocalScale(Vector3::one() * kSlashScale);
    // A short cut across the floor: the slash grows a little, fades, and goes back to the pool.
    Ref<GameObject> ref(fx);
    Ref<SpriteRenderer> sr(fx->GetComponentInChildren<SpriteRenderer>());
    // A reused slash still has the alpha 0 of its last fade, so it is made opaque again before it
    // shows.
    if (sr) sr->color.a = 1.0f;
    DOScale(fx->transform(), kSlashScale * 1.25f, 0.25f).SetEase(Ease::OutQuad);
    if (sr)
        Tween::To<float>([sr] { return sr ? sr->color.a : 0.0f; },
                         [sr](float a) {
                             if (sr) sr->color.a = a;
                         },
                         0.0f, 0.45f)
            .SetDelay(0.15f)
            .SetTarget(sr.get());
    // 0.6 s is when the fade ends: 0.15 s of delay plus 0.45 s. The checks skip a copy that was
    // destroyed or switched off in the meantime.
    Tween::DelayedCall(0.6f, [ref] {
        if (ref && ref->activeSelf()) PoolExtensions::Recycle(ref.get());
    });
}

void Enemy::ResetEnemy() {
    searchingForPlayer = true;
    fasterPatrol = false;
    movingToDeathPoint = false;
    // A stopped look-around never reaches its own reset of this flag, and a flag left true would
    // block every later one.
    startedTurning = false;
    StopAllRoutines();
    SlowDownAgent();
    MoveToRandomPosition();
}
