#include "game/gameplay/Token.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventKey.h"
#include "game/gameplay/AudioManager.h"
#include "game/gameplay/GameController.h"
#include "game/missions/MissionController.h"

namespace {
void CountGem() {
    if (GameController* gc = GameController::Instance()) gc->SetTempGemInLevel(gc->TempGemInLevel() + 1);
}
}  // namespace

void Token::Start() {
    auto* bus = EventDispatcher::Instance();
    bus->AddListener<EventKey::RetryLevel>(this, &Token::RetryLevel);
    bus->AddListener<EventKey::StartNewGame>(this, &Token::StartNewGame);
    bus->AddListener<EventKey::OnOutTime>(this, &Token::StartNewGame);
    listening_ = true;
    transform()->SetLocalEulerAngles({-90, 180, 0});
    if (placed) return;  // waits where it lies for the player's touch

    collected_ = true;
    CountGem();
    transform()->SetPosition(transform()->position() + Vector3{Random::Range(-kScatter, kScatter), 0,
                                                               Random::Range(-kScatter, kScatter)});
    if (Transform* pic = picture.get()) {
        // A small pop as the gem arrives: from 40 % of its size back to full with an overshoot.
        Vector3 full = pic->localScale();
        pic->SetLocalScale(full * 0.4f);
        DOScale(pic, full, 0.25f).SetEase(Ease::OutBack);
    }
    Ref<Token> self(this);
    Invoke("StartMoving", Random::Range(kSpillDelayMin, kSpillDelayMax), [self] {
        if (self) self->StartMoving();
    });
}

void Token::OnDestroy() {
    if (!listening_) return;
    auto* bus = EventDispatcher::Instance();
    bus->RemoveListener<EventKey::RetryLevel>(this, &Token::RetryLevel);
    bus->RemoveListener<EventKey::StartNewGame>(this, &Token::StartNewGame);
    bus->RemoveListener<EventKey::OnOutTime>(this, &Token::StartNewGame);
    listening_ = false;
}

void Token::OnTriggerEnter(Collider* other) {
    if (!placed || collected_ || !other || other->gameObject()->tag != "Player") return;
    collected_ = true;
    CountGem();
    StartMoving();
}

void Token::StartMoving() {
    if (!collected_) return;  // a placed gem nobody has picked up stays put
    if (auto* rb = GetComponent<Rigidbody>()) rb->Sleep();
    GameObject* player = GameObject::FindGameObjectWithTag("Player");
    if (!player) return;  // the player is down: the gem lies where it fell until a retry
    if (flight_ && target_.get() == player) return;  // already on its way to this body
    target_ = player;
    flight_ = StartRoutine(MoveTowardsPlayer(player));
}

Routine Token::MoveTowardsPlayer(Ref<GameObject> player) {
    while (true) {
        if (!player) {
            flight_ = {};
            co_return;  // the level went away under the gem: nothing is counted
        }
        Vector3 goal = player->transform()->position();
        Vector3 pos = Vector3::MoveTowards(transform()->position(), goal, kFlightSpeed * Time::deltaTime);
        transform()->SetPosition(pos);
        if (Vector3::Distance(pos, goal) <= kArriveDistance) {
            flight_ = {};
            Arrive();
            co_return;
        }
        co_await WaitForEndOfFrame{};
    }
}

void Token::Arrive() {
    if (MissionController* missions = MissionController::Instance()) missions->CheckPregressCollectGems();
    if (AudioManager* audio = AudioManager::Instance()) audio->TokenSound();
    if (GameObject* s = sparkle.get()) {
        // The sparkle stays behind in the level for a moment after the gem is gone.
        s->transform()->SetParent(transform()->parent(), true);
        s->SetActive(true);
        if (auto* ps = s->GetComponent<ParticleSystem>()) ps->Play();
        Destroy(s, kSparkleSeconds);
    }
    Destroy(gameObject());
    StopAllRoutines();
}

void Token::StartNewGame() {
    Destroy(gameObject());
}

void Token::RetryLevel() {
    Ref<Token> self(this);
    Invoke("StartMoving", Random::Range(kRetryDelayMin, kRetryDelayMax), [self] {
        if (self) self->StartMoving();
    });
}
