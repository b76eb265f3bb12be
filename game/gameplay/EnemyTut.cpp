/*
 * Moves a guard along scripted points: ActiveTut sends it to the first entry of posMove and the
 * OnNextStepTut event to the second. Start subscribes to the event and prepares the paces, so it
 * has to run before either walk. The listening_ flag lets both OnDead and OnDestroy unsubscribe
 * without doing it twice.
 */
#include "game/gameplay/EnemyTut.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventKey.h"
#include "game/core/PoolExtensions.h"

void EnemyTut::Fields(FieldVisitor& v) {
    v("bullet", bullet);
    v("reloadTime", reloadTime);
    v("bulletTransform", bulletTransform);
    v("spriteEnemy", spriteEnemy);
    v("deadSprite", deadSprite);
    v("fieldOfView", fieldOfView);
    v("animator", animator);
    v("agent", agent);
    v("mapWidthMin", mapWidthMin);
    v("mapWidthMax", mapWidthMax);
    v("mapHeightMin", mapHeightMin);
    v("mapHeightMax", mapHeightMax);
    v("fastSpeed", fastSpeed);
    v("searchingForPlayer", searchingForPlayer);
    v("isEnemyBonus", isEnemyBonus);
    v("effectSlash", effectSlash);
    v("effectGlow", effectGlow);
    v("posMove", posMove);
}

void EnemyTut::Start() {
    EventDispatcher::Instance()->AddListener<EventKey::OnNextStepTut>(this, &EnemyTut::OnNextStep);
    listening_ = true;
    // The running speed is the fastSpeed field, where a regular guard takes the agent's own speed.
    if (agent) pace_ = GuardPace::Of(*agent, fastSpeed);
    // The guard may be destroyed within the delay, so the call holds a ref and checks it first.
    Ref<EnemyTut> self(this);
    Tween::DelayedCall(kGlowDelay, [self] {
        if (self) self->PlayGlow();
    });
}

void EnemyTut::OnDestroy() {
    // False when Start never ran or OnDead has already unsubscribed.
    if (!listening_) return;
    EventDispatcher::Instance()->RemoveListener<EventKey::OnNextStepTut>(this, &EnemyTut::OnNextStep);
    listening_ = false;
}

void EnemyTut::Update() {
    // No pause check: the scripted guards keep their walk cycle while the game is paused.
    if (Animator* anim = animator.get()) {
        // Without an agent the speed counts as 0, which freezes the walk cycle.
        const float v = agent ? agent->velocity().magnitude() : 0.0f;
        anim->SetFloat("Velocity", v);
        anim->speed = v * 0.25f;
    }
    if (Input::GetMouseButtonDown(0)) {
        if (Camera* cam = Camera::main()) {
            RaycastHit hit;
            if (Physics::Raycast(cam->ScreenPointToRay(Input::mousePosition()), hit) && hit.collider &&
                hit.collider->gameObject() == gameObject())
                PlayGlow();
        }
    }
}

void EnemyTut::OnNextStep() {
    // A guard with fewer than two points ignores the event and stays on its course.
    if (posMove.size() > 1) MoveToPosition(posMove[1]->position());
}

void EnemyTut::ActiveTut() {
    // at() throws std::out_of_range on an empty posMove, so a guard given this call needs at least
    // one point.
    MoveToPosition(posMove.at(0)->position());
}

void EnemyTut::MoveToPosition(Vector3 pos) {
    movingToDeathPoint = true;
    if (!fasterPatrol) SpeedUpAgent();
    agent->SetDestination(pos);
}

void EnemyTut::SlowDownAgent() {
    pace_.Walk(*agent);
}

void EnemyTut::SpeedUpAgent() {
    pace_.Run(*agent);
}

void EnemyTut::OnTriggerStay(Collider* other) {
    if (!other || !searchingForPlayer || dead_) return;
    const std::string& t = other->gameObject()->tag;
    if (t != "Enemy" && t != "EnemyBonus" && t != "EnemyShield") return;
    // The range comes from the guard's own fields; the ground is not looked up as it is for
    // regular guards.
    const Vector3 p{Random::Range(mapWidthMin, mapWidthMax), 0, Random::Range(mapHeightMin, mapHeightMax)};
    agent->SetDestination(p);
    Face(p.x);
}

void EnemyTut::Face(float x) {
    if (SpriteRenderer* pic = spriteEnemy.get()) {
        // A point at exactly the guard's own x counts as left. The angles are set whole, not
        // added, so repeated calls do not build up a turn.
        const bool right = x > transform()->position().x;
        pic->transform()->SetLocalEulerAngles(right ? Vector3{90, 0, 0} : Vector3{260, -90, -90});
    }
}

void EnemyTut::PlayGlow() {
    if (ParticleSystem* glow = effectGlow.get()) glow->Play();
}

void EnemyTut::OnDead() {
    dead_ = true;
    if (NavMeshAgent* a = agent.get()) a->SetIsStopped(true);
    if (Animator* anim = animator.get()) anim->SetEnabled(false);
    // Unsubscribing at death keeps a later tutorial step from sending a dead guard walking.
    if (listening_) {
        EventDispatcher::Instance()->RemoveListener<EventKey::OnNextStepTut>(this, &EnemyTut::OnNextStep);
        listening_ = false;
    }
    const Vector3 at = transform()->position();
    // The body is the agent's object, which need not be this one; with no agent, this object is
    // switched off instead.
    GameObject* body = agent ? agent->gameObject() : gameObject();
    if (SpriteRenderer* pic = spriteEnemy.get()) {
        pic->sprite = deadSprite;
        // The picture hangs off the body, which is switched off below: hand it to the body's
        // parent so the dead guard stays on the floor, as regular guards do.
        if (pic->transform()->IsChildOf(body->transform()))
            pic->transform()->SetParent(body->transform()->parent(), true);
    }
    body->SetActive(false);
    // Uses the position read before the body was switched off; a guard with no slash effect simply
    // skips this.
    if (effectSlash) PoolExtensions::Spawn(effectSlash, at, Quaternion::identity(), true);
}
