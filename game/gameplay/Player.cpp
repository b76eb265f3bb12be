/*
 * Turns touches into movement and contacts into kills, pickups, damage and revival. Update steers
 * the navigation agent; while the agent has a path, drawing that path also looks for a guard close
 * enough to lunge at. Trigger contacts then decide the outcome, and kills reach GameController as
 * OnHitEnemy events. Agent, chase routine and tweens can all move the same body, so whichever
 * takes over first stops the others. Death spills the level's gems and keys, and the RetryLevel
 * event undoes the death.
 */
#include "game/gameplay/Player.h"

#include <cmath>

#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Prefab.h"
#include "engine/core/StateDump.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenService.h"
#include "game/core/EventDispatcher.h"
#include "game/data/SaveData.h"
#include "game/gameplay/AudioManager.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/Key.h"

// The guards and pickups are separate components; the player calls into them when they exist.
#include "game/gameplay/Enemy.h"
#include "game/gameplay/EnemyTut.h"
#include "game/gameplay/ShieldEnemy.h"
#include "game/gameplay/Token.h"

Ref<Player> Player::instance;

namespace {

// Picture rotations: facing right, and the mirrored picture facing left (260, not 270).
const Vector3 kFaceRight{90, 0, 0};
const Vector3 kFaceLeft{260, -90, -90};
const Vector3 kLabelRight{0, 0, 0};
const Vector3 kLabelLeft{0, 180, 0};
const Vector3 kLabelStart{0.28f, 0, 0};

bool IsGuardTag(const std::string& tag) {
    return tag == "Enemy" || tag == "EnemyShield" || tag == "EnemyBonus";
}

GameController* Controller() {
    return GameController::Instance();
}

// Position and the alive flag come from the agent's object, which DamagePlayer deactivates at
// death, so a dead player reports alive as false while its position is still given.
Json DumpState() {
    Player* p = Player::instance.get();
    if (!p) return Json{{"present", false}};
    Json j;
    j["present"] = true;
    j["health"] = p->health;
    j["startHealth"] = p->startHealth;
    GameObject* b = p->body();
    if (b) {
        Vector3 pos = b->transform()->position();
        j["position"] = Json::array({pos.x, pos.y, pos.z});
    } else {
        j["position"] = nullptr;
    }
    GameController* gc = GameController::Initialized() ? GameController::Instance() : nullptr;
    j["immortal"] = gc ? gc->Immortal() : false;
    j["alive"] = p->alive() && b && b->activeSelf();
    j["dashCandidates"] = p->listEnemy.size();
    j["hasPath"] = p->agent ? p->agent->hasPath() : false;
    return j;
}

}  // namespace

void Player::Fields(FieldVisitor& v) {
    v("token", token);
    v("key", key);
    v("tokensPerEnemy", tokensPerEnemy);
    v("tokensEnemyShield", tokensEnemyShield);
    v("tokensPerBonus", tokensPerBonus);
    v("health", health);
    v("enemyHearingDistance", enemyHearingDistance);
    v("spriteDead", spriteDead);
    v("agent", agent);
    v("animator", animator);
    v("playerSprite", playerSprite);
    v("glow", glow);
    v("gemCollectTxt", gemCollectTxt);
    v("keyCollectTxt", keyCollectTxt);
    v("FOG", FOG);
    v("line", line);
    v("visual", visual);
}

// The object that moves, collides and is switched off at death. It is null once the agent is gone,
// so callers test it before use.
GameObject* Player::body() const {
    return agent ? agent->gameObject() : nullptr;
}

// ---- lifecycle ----

void Player::Awake() {
    instance = this;
    auto* bus = EventDispatcher::Instance();
    bus->AddListener<EventKey::RetryLevel>(this, &Player::OnRetryLevel);
    bus->AddListener<EventKey::ActiveFog>(this, &Player::OnActiveFOG);
    bus->AddListener<EventKey::DeActiveFog>(this, &Player::OnDeactiveFOG);
    bus->AddListener<EventKey::EndGame>(this, &Player::OnEndGame);
    listenersAdded_ = true;
    StateDump::AddReporter("Player", DumpState);
}

void Player::OnDestroy() {
    // An object destroyed before Awake ran has registered nothing.
    if (!listenersAdded_) return;
    auto* bus = EventDispatcher::Instance();
    bus->RemoveListener<EventKey::RetryLevel>(this, &Player::OnRetryLevel);
    bus->RemoveListener<EventKey::ActiveFog>(this, &Player::OnActiveFOG);
    bus->RemoveListener<EventKey::DeActiveFog>(this, &Player::OnDeactiveFOG);
    bus->RemoveListener<EventKey::EndGame>(this, &Player::OnEndGame);
    listenersAdded_ = false;
}

void Player::Start() {
    listEnemy.clear();
    // Must come before startHealth is stored, so that a health bonus is also restored on a revive.
    ActiveEffect();
    startHealth = health;
    startPos = transform()->position();
    if (playerSprite) aliveSprite_ = playerSprite->sprite;
    // EnemyTut is left out, so tutorial guards are never lunged at; they are killed by contact
    // only.
    for (const char* tag : {"Enemy", "EnemyBonus", "EnemyShield"})
        for (GameObject* go : GameObject::FindGameObjectsWithTag(tag)) listEnemy.emplace_back(go);
    if (line) line->SetEnabled(false);
    FollowBody();
}

// The bonus is a percentage rounded up to a whole number: a speed of 3.5 with value 20 gains
// ceil(0.7) = 1 and becomes 4.5, and a health of 3 with value 10 becomes 4. Every effect type
// other than Health goes to speed.
void Player::ActiveEffect() {
    float value = static_cast<float>(SaveData::ValueEffect());
    if (SaveData::EffectType() != ::EffectType::Health) {
        if (!agent) return;
        float s = agent->speed;
        agent->speed = s + static_cast<float>(static_cast<int>(std::ceil(s * value / 100.0f)));
    } else {
        health = health + static_cast<int>(std::ceil(value / 100.0f * static_cast<float>(health)));
    }
}

// ---- steering ----

void Player::Update() {
    GameController* gc = Controller();
    // A paused or unstarted level skips steering altogether, but the agent keeps whatever
    // destination it already had.
    if (!gc || !gc->IsStart() || gc->IsPause) return;
    if (gc->IsFinish()) {
        if (line) line->SetEnabled(false);
        return;
    }
    Steer();
}

void Player::Steer() {
    if (!agent) return;
    if (animator) animator->SetFloat("Velocity", agent->velocity().magnitude());

    if (Input::GetMouseButton(0)) {
        Camera* cam = Camera::main();
        RaycastHit hit;
        if (cam && Physics::Raycast(cam->ScreenPointToRay(Input::mousePosition()), hit) && hit.collider) {
            GameObject* other = hit.collider->gameObject();
            const std::string& tag = other->tag;
            if (tag == "Ground" || tag == "StepTut") {
                // Ends a running chase, which would otherwise overwrite this destination on its
                // next frame.
                StopAllRoutines();
                agent->SetDestination(hit.point);
            } else if (IsGuardTag(tag) || tag == "EnemyTut") {
                StartRoutine(ChaseEnemy(Ref<GameObject>(other)));
            }
            // Runs for a hit on any collider, so the picture turns even when the tag gives no
            // movement.
            Face(hit.point);
        }
    }

    if (agent && agent->hasPath()) {
        DrawPath();
    } else if (line) {
        line->SetEnabled(false);
    }
}

// Only x decides the side, and a point exactly level with the body counts as left.
void Player::Face(Vector3 hitPoint) {
    GameObject* b = body();
    if (!b) return;
    bool right = hitPoint.x > b->transform()->position().x;
    if (playerSprite)
        playerSprite->transform()->SetLocalRotation(Quaternion::Euler(right ? kFaceRight : kFaceLeft));
    Quaternion labels = Quaternion::Euler(right ? kLabelRight : kLabelLeft);
    if (gemCollectTxt) gemCollectTxt->transform()->SetLocalRotation(labels);
    if (keyCollectTxt) keyCollectTxt->transform()->SetLocalRotation(labels);
}

void Player::DrawPath() {
    std::vector<Vector3> points = MakeSmoothCurve(agent->pathCorners(), 30.0f);
    if (line) {
        line->SetPositionCount(static_cast<int>(points.size()));
        line->SetPositions(points);
        line->SetEnabled(true);
    }
    // The lunge check sits here, so a lunge starts only while the agent has a path.
    CheckNearestEnemy();
    if (line && !points.empty())
        line->widthCurve = PathWidthCurve(Vector3::Distance(points.front(), points.back()));
}

// Width keys run from 0 to 1 along the line, and c is the arrow head's share of it. With a head
// one tenth of the distance, c is 0.1: the shaft keeps 0.5 up to 0.899, jumps to 1 at 0.9 and
// closes to 0 at the tip. The 0.999 limit keeps the second key after the first; a distance of 0
// gives infinity and so the all-head curve.
AnimationCurve Player::PathWidthCurve(float distance) {
    float c = distance > 0 ? kArrowHeadLength / distance : INFINITY;
    // A route shorter than the arrow head is all head: full width closing to a point.
    if (!(c < 0.999f)) return AnimationCurve{{0, 1}, {1, 0}};
    return AnimationCurve{{0, 0.5f}, {0.999f - c, 0.5f}, {1 - c, 1}, {1, 0}};
}

// Treats the corners as the control points of one Bezier curve and evaluates it by repeated
// interpolation (de Casteljau). The curve starts at the first corner and ends at the last but is
// only pulled towards those between. Three corners at smoothness 30 give 90 points. The empty case
// must return early, because n - 1 would wrap around in an unsigned type.
std::vector<Vector3> Player::MakeSmoothCurve(const std::vector<Vector3>& arrayToCurve, float smoothness) {
    std::vector<Vector3> result;
    const size_t n = arrayToCurve.size();
    if (n == 0) return result;
    if (smoothness < 1.0f) smoothness = 1.0f;
    const size_t m = n * static_cast<size_t>(Mathf::RoundToInt(smoothness));
    result.reserve(m);
    std::vector<Vector3> work(n);
    for (size_t i = 0; i < m; ++i) {
        float t = m > 1 ? Mathf::Clamp01(static_cast<float>(i) / static_cast<float>(m - 1)) : 0.0f;
        // Each pass overwrites the points, so every t starts again from the corners. With two
        // corners and t = 0.5, work[0] ends as their midpoint; a single corner skips the loop and
        // is repeated.
        work = arrayToCurve;
        for (size_t j = n - 1; j >= 1; --j)
            for (size_t k = 0; k < j; ++k) work[k] = work[k] * (1 - t) + work[k + 1] * t;
        result.push_back(work[0]);
    }
    return result;
}

// ---- dash and chase ----

bool Player::CheckNearestEnemy() {
    GameController* gc = Controller();
    if (!gc || gc->IsFinish()) return false;
    GameObject* b = body();
    if (!b) return false;
    Vector3 here = b->transform()->position();
    float best = INFINITY;
    bool found = false;
    for (const Ref<GameObject>& e : listEnemy) {
        GameObject* g = e.get();
        if (!g) continue;  // destroyed with its level part; nothing to lunge at
        float d = Vector3::Distance(here, g->transform()->position());
        if (!found || d < best) {
            best = d;
            // Updated even when the guard turns out to be beyond kDashDistance, so enemyNearest
            // alone does not mean that a lunge is under way.
            enemyNearest = e;
            found = true;
        }
    }
    if (!found || !(best < kDashDistance)) return false;

    // The chase and the agent must both let go of the body before the tween moves it. The tween
    // aims at where the guard stands now and does not follow it.
    StopAllRoutines();
    agent->SetIsStopped(true);
    Ref<GameObject> target = enemyNearest;
    Ref<Player> self(this);
    DOMove(b->transform(), target->transform()->position(), kDashSeconds)
        .SetEase(Ease::Flash)
        .OnComplete([self, target] {
            if (!self) return;
            if (self->agent) self->agent->SetIsStopped(false);
            // The guard may have been destroyed during the lunge; target.get() is then null, and
            // the call removes the first list entry whose object is gone.
            self->DropLungeTarget(target.get());
        });
    return true;
}

// Takes the guard off the list so that it is not lunged at again. The loop must break after erase,
// which invalidates the iterator.
void Player::DropLungeTarget(GameObject* guard) {
    for (auto it = listEnemy.begin(); it != listEnemy.end(); ++it)
        if (it->get() == guard) {
            listEnemy.erase(it);
            break;
        }
    enemyNearest = nullptr;
}

// Renews the destination every frame so that the agent follows a moving guard. If the guard is
// destroyed the routine sets nothing more, but it runs on until StopAllRoutines or the end of the
// level.
Routine Player::ChaseEnemy(Ref<GameObject> enemy) {
    GameController* gc = Controller();
    if (!gc || !gc->IsStart() || gc->IsFinish()) co_return;
    while (true) {
        // Fetched again after each wait, since the controller may have gone in the meantime.
        gc = Controller();
        if (!gc || !gc->IsStart() || gc->IsFinish()) co_return;
        if (enemy && agent) agent->SetDestination(enemy->transform()->position());
        co_await WaitForEndOfFrame{};
    }
}

// ---- contacts ----

void Player::OnTriggerEnter(Collider* other) {
    if (!other) return;
    GameObject* go = other->gameObject();
    const std::string& tag = go->tag;
    if (tag == "Shield") {
        PushBack(go);
    } else if (IsGuardTag(tag)) {
        // A guard still covered by its shield survives the touch. The lookup goes through the
        // parents because the collider may sit on a child object.
        if (Enemy* enemy = go->GetComponentInParent<Enemy>(); enemy && enemy->ProtectByShield()) return;
        KillEnemy(go);
    } else if (tag == "StepTut") {
        EventDispatcher::Instance()->Dispatch(EventKey::OnNextStepTut{});
    } else if (tag == "EnemyTut") {
        KillEnemyTut(go);
    } else if (tag == "Key") {
        CollectKey(go);
    }
}

void Player::OnTriggerExit(Collider* other) {
    if (!other || other->gameObject()->tag != "Shield") return;
    // Counterpart of the OnActiveShield call in PushBack, made when the player leaves the shield's
    // trigger.
    if (ShieldEnemy* s = other->gameObject()->GetComponentInParent<ShieldEnemy>()) s->OnDeactiveShield();
}

void Player::PushBack(GameObject* shield) {
    GameObject* b = body();
    if (b && agent) {
        agent->SetIsStopped(true);
        // The push-back wins over a lunge still under way (the lunge lasts longer and would
        // otherwise carry the player on to the guard's spot).
        // As a finished lunge does, a cut-short one takes its guard off the lunge list.
        if (TweenService::Kill(b->transform()) > 0 && enemyNearest) DropLungeTarget(enemyNearest.get());
        // Read after the lunge is killed, so the push starts from where the body really is. It
        // doubles the floor distance to the shield: with the shield at x = 2 and the player at x =
        // 3, the player ends at x = 4.
        Vector3 p = b->transform()->position();
        Vector3 away = p - shield->transform()->position();
        away.y = 0;  // the push stays on the floor
        Ref<NavMeshAgent> a = agent;
        DOMove(b->transform(), p + away, kShieldPushSeconds).SetEase(Ease::Flash).OnComplete([a] {
            if (a) a->SetIsStopped(false);
        });
    }
    if (ShieldEnemy* s = shield->GetComponentInParent<ShieldEnemy>()) s->OnActiveShield();
}

Transform* Player::SpawnParent() const {
    // Spilled pickups belong to the level, so Clear() takes them away with it.
    Transform* parent = transform()->parent();
    // Returns the topmost ancestor rather than the direct parent. A player with no parent gives
    // null, and its pickups are spawned without one.
    return parent ? transform()->root() : nullptr;
}

// The kill position is taken first, and the guard's own OnDead and the OnHitEnemy event come last,
// after the alert and the gems. That event makes GameController count the kill, and on the final
// one set isFinish.
void Player::KillEnemy(GameObject* enemy) {
    StopAllRoutines();
    Vector3 killedAt = enemy->transform()->position();
    GameObject* b = body();
    Vector3 here = b ? b->transform()->position() : killedAt;

    // Hearing alert: every guard in range runs to somewhere near the kill.
    for (const char* tag : {"Enemy", "EnemyShield", "EnemyBonus"}) {
        for (GameObject* g : GameObject::FindGameObjectsWithTag(tag)) {
            // Range is measured from the player's body, but the guards run to the kill position,
            // each with its own random offset on x and z.
            if (!(Vector3::Distance(g->transform()->position(), here) < enemyHearingDistance)) continue;
            float r1 = Random::Range(-kAlertSpread, kAlertSpread);
            float r2 = Random::Range(-kAlertSpread, kAlertSpread);
            if (Enemy* e = g->GetComponentInParent<Enemy>())
                e->MoveToPosition(Vector3{killedAt.x + r1, killedAt.y, killedAt.z + r2});
        }
    }

    // Any tag other than the first two counts as a bonus guard.
    int count = enemy->tag == "Enemy"         ? tokensPerEnemy
                : enemy->tag == "EnemyShield" ? tokensEnemyShield
                                              : tokensPerBonus;
    Transform* parent = SpawnParent();
    if (token)
        for (int i = 0; i < count; ++i) Instantiate(*token.asset, here, Quaternion::identity(), parent);

    Ref<Player> self(this);
    // The gem total is read when the timer fires, so the label includes gems collected during the
    // delay.
    Tween::DelayedCall(kGemLabelDelay, [self] {
        if (!self) return;
        GameController* c = Controller();
        self->ShowLabel(self->gemCollectTxt, "+" + std::to_string(c ? c->TempGemInLevel() : 0), kLabelRise);
    });

    if (Enemy* e = enemy->GetComponentInParent<Enemy>()) e->OnDead();
    EventDispatcher::Instance()->Dispatch(EventKey::OnHitEnemy{});
}

// Unlike KillEnemy it alerts no guards and always spills tokensPerEnemy gems.
void Player::KillEnemyTut(GameObject* enemy) {
    GameObject* b = body();
    Vector3 here = b ? b->transform()->position() : enemy->transform()->position();
    Transform* parent = SpawnParent();
    if (token)
        for (int i = 0; i < tokensPerEnemy; ++i)
            Instantiate(*token.asset, here, Quaternion::identity(), parent);
    if (EnemyTut* t = enemy->GetComponentInParent<EnemyTut>()) t->OnDead();
    EventDispatcher::Instance()->Dispatch(EventKey::OnHitEnemy{});
    // Searched only after OnDead has run on the killed guard; the object found is the next one to
    // activate.
    if (GameObject* next = GameObject::FindGameObjectWithTag("EnemyTut"))
        if (EnemyTut* t = next->GetComponentInParent<EnemyTut>()) t->ActiveTut();
}

void Player::CollectKey(GameObject* keyObject) {
    if (glow) glow->Play();
    if (GameController* gc = Controller()) gc->OnCollectKey();
    Destroy(keyObject);
    // Keys show a fixed +1, whereas the gem label shows the level's running total.
    ShowLabel(keyCollectTxt, "+1", kKeyLabelRise);
}

void Player::ShowLabel(const Ref<TextMesh>& label, const std::string& text, float rise) {
    if (!label) return;
    label->text = text;
    GameObject* go = label->gameObject();
    go->SetActive(true);
    Transform* t = label->transform();
    // Resets the height to 0 on every call, so repeated labels do not climb; the rise then ends at
    // a local y equal to rise.
    t->SetLocalPosition(kLabelStart);
    Ref<GameObject> ref(go);
    DOLocalMoveY(t, t->localPosition().y + rise, kLabelRiseSeconds).SetEase(Ease::Flash).OnComplete([ref] {
        Tween::DelayedCall(kLabelHoldSeconds, [ref] {
            if (ref) ref->SetActive(false);
        });
    });
}

// ---- damage, death, revive ----

void Player::SetPictureColor(Color c) {
    if (playerSprite) playerSprite->color = c;
}

// A hit costs one health unless the player is immortal or the level is finished. Death sets
// isFinish through OnPlayerDie, so later hits only stop the agent and cannot kill twice.
void Player::DamagePlayer() {
    GameController* gc = Controller();
    if (!gc) return;
    if (gc->Immortal()) return;
    if (gc->IsFinish()) {
        if (agent) agent->SetIsStopped(true);
        return;
    }
    health -= 1;
    gc->SetTakenDamage(true);
    if (health <= 0) {
        for (GameObject* g : GameObject::FindGameObjectsWithTag("Enemy")) {
            if (Enemy* e = g->GetComponentInParent<Enemy>()) e->ResetEnemy();
        }
        gc->OnPlayerDie();
        if (GameObject* b = body()) b->SetActive(false);
        if (animator) animator->SetEnabled(false);
        if (playerSprite && spriteDead) playerSprite->sprite = spriteDead;
        // Passes the gem count by value, because ThrowOutTokens sets the controller's own count to
        // 0.
        ThrowOutTokens(gc->TempGemInLevel());
        if (AudioManager* audio = AudioManager::Instance()) audio->DeathSound();
    }
    SetPictureColor(Color::red());
}

// Moves the level's gems and keys from the counters into the scene. Each counter goes to 0 because
// the dropped objects now stand for the amount; leaving it as it was would count them twice when
// they return.
void Player::ThrowOutTokens(int tokenCount) {
    GameController* gc = Controller();
    GameObject* b = body();
    Vector3 here = b ? b->transform()->position() : transform()->position();
    Transform* parent = SpawnParent();
    if (token)
        for (int i = 0; i < tokenCount; ++i) Instantiate(*token.asset, here, Quaternion::identity(), parent);
    if (!gc) return;
    gc->SetTempGemInLevel(0);
    int keys = gc->TempKeyInLevel();
    if (key)
        for (int i = 0; i < keys; ++i) {
            GameObject* copy = Instantiate(*key.asset, here, Quaternion::identity(), parent);
            // Without this mark Key::RetryLevel ignores the copy, and it would stay where it lies.
            if (Key* k = copy ? copy->GetComponent<Key>() : nullptr) k->thrownOut = true;
        }
    gc->SetTempKeyInLevel(0);
}

// Blinks the picture while immortal by swapping red and white on each physics step. The test is
// the squared distance from white: 0 for white itself, so red follows, and 2 for pure red, so
// white follows. Once cTime passes kImmortalSeconds the picture ends white and immortality is
// switched off.
void Player::FixedUpdate() {
    GameController* gc = Controller();
    if (!gc || !gc->Immortal()) return;
    cTime += Time::fixedDeltaTime;
    Color w = Color::white();
    float diff = (lastColor.r - w.r) * (lastColor.r - w.r) + (lastColor.g - w.g) * (lastColor.g - w.g) +
                 (lastColor.b - w.b) * (lastColor.b - w.b) + (lastColor.a - w.a) * (lastColor.a - w.a);
    SetPictureColor(diff < 1e-10f ? Color::red() : Color::white());
    if (playerSprite) lastColor = playerSprite->color;
    if (cTime > kImmortalSeconds) {
        SetPictureColor(Color::white());
        gc->SetImmortal(false);
    }
}

// Puts the player back at its starting point with full health and calls in the gems lying about.
void Player::Revive() {
    health = startHealth;
    transform()->SetPosition(startPos);
    if (agent) {
        // Moving the transform directly does not move the agent's own idea of its position, so
        // Warp brings the two together before a destination is set.
        agent->Warp(agent->transform()->position());
        agent->SetDestination(startPos);
    }
    SetPictureColor(Color::white());
    for (GameObject* g : GameObject::FindGameObjectsWithTag("Token")) {
        // As triggers the gems no longer collide with anything solid on their way.
        if (Collider* c = g->GetComponent<Collider>()) c->isTrigger = true;
        if (Token* t = g->GetComponent<Token>()) t->StartMoving();
    }
}

// Reverses what DamagePlayer did at death: body, health, colour, sprite and animator.
void Player::OnRetryLevel() {
    if (GameObject* b = body()) b->SetActive(true);
    health = startHealth;
    SetPictureColor(Color::white());
    // The dead picture goes back to the character's own.
    if (playerSprite && aliveSprite_) playerSprite->sprite = aliveSprite_;
    if (agent) agent->SetEnabled(true);
    if (animator) animator->SetEnabled(true);
    // Restarts the immortality time, which GameController::OnRetry switches on from the same
    // event.
    cTime = 0;
}

void Player::OnEndGame(const EventKey::EndGame&) {}

// ---- fog mask ----

void Player::OnActiveFOG() {
    // GameController pauses the game around the ActiveFog event, and the end of this scaling tween
    // lifts that pause, so play begins once the mask has reached kFogHoleScale.
    Ref<Player> self(this);
    Tween::DelayedCall(kFogShowDelay, [self] {
        if (!self || !self->FOG) return;
        GameObject* fog = self->FOG.get();
        fog->SetActive(true);
        fog->transform()->SetLocalScale(Vector3::one() * kFogOpenScale);
        // The pause belongs to this player's level: once it is gone the callback does nothing.
        DOScale(fog->transform(), kFogHoleScale, kFogScaleSeconds).SetEase(Ease::Flash).OnComplete([self] {
            if (!self) return;
            if (GameController* gc = Controller()) gc->IsPause = false;
        });
    });
}

void Player::OnDeactiveFOG() {
    if (!FOG) return;
    Ref<GameObject> fog = FOG;
    Ref<Player> self(this);
    // The mask is hidden only after it has scaled back to kFogOpenScale. It is captured by its own
    // Ref because it may be destroyed before the tween ends.
    DOScale(FOG->transform(), kFogOpenScale, kFogScaleSeconds).SetEase(Ease::Flash).OnComplete([self, fog] {
        if (!self) return;
        if (GameController* gc = Controller()) gc->ResumeGame();
        if (fog) fog->SetActive(false);
    });
}

// ---- visuals ----

void Player::LateUpdate() {
    // Runs after the frame's Update calls, so the visual does not trail the steering by a frame.
    FollowBody();
}

// Copies x and z only; the visual keeps its own height.
void Player::FollowBody() {
    GameObject* b = body();
    if (!b || !visual) return;
    Vector3 p = b->transform()->position();
    Vector3 v = visual->position();
    visual->SetPosition({p.x, v.y, p.z});
}
