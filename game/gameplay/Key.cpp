/*
 * Spins a key while it is enabled and, after a retry, sends a thrown-out copy back to the player.
 * RetryLevel counts the key first, then a short random delay leads to StartMoving, which starts
 * the MoveTowardsPlayer routine; flight_ marks that routine as running.
 */
#include "game/gameplay/Key.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/RotateMode.h"
#include "engine/tween/TransformTweens.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventKey.h"
#include "game/gameplay/GameController.h"

void Key::Start() {
    EventDispatcher::Instance()->AddListener<EventKey::RetryLevel>(this, &Key::RetryLevel);
    listening_ = true;
}

void Key::OnDestroy() {
    // Start may never have run, in which case there is no listener to remove.
    if (!listening_) return;
    EventDispatcher::Instance()->RemoveListener<EventKey::RetryLevel>(this, &Key::RetryLevel);
    listening_ = false;
}

void Key::OnEnable() {
    rotate = DOLocalRotate(transform(), {0, 0, -360}, kSpinSeconds, RotateMode::LocalAxisAdd)
                 .SetEase(Ease::Linear)
                 .SetLoops(-1, LoopType::Restart);
}

void Key::OnDisable() {
    rotate.Kill();
    rotate = {};
}

void Key::RetryLevel() {
    if (!thrownOut) return;
    // Player::ThrowOutTokens set the count to 0 at death, so two copies bring it back to 2, one
    // each.
    if (GameController* gc = GameController::Instance()) gc->SetTempKeyInLevel(gc->TempKeyInLevel() + 1);
    StopBeingPickup();
    Ref<Key> self(this);
    Invoke("StartMoving", Random::Range(kRetryDelayMin, kRetryDelayMax), [self] {
        if (self) self->StartMoving();
    });
}

void Key::StopBeingPickup() {
    gameObject()->tag = "Untagged";
    for (Collider* c : GetComponentsInChildren<Collider>(true)) c->SetEnabled(false);
}

void Key::StartMoving() {
    if (auto* rb = GetComponent<Rigidbody>()) rb->Sleep();
    GameObject* player = GameObject::FindGameObjectWithTag("Player");
    if (!player) return;
    // One flight at a time; a second routine would double the speed.
    if (flight_) return;
    flight_ = StartRoutine(MoveTowardsPlayer(player));
}

Routine Key::MoveTowardsPlayer(Ref<GameObject> player) {
    while (true) {
        if (!player) {
            flight_ = {};
            co_return;
        }
        Vector3 goal = player->transform()->position();
        // MoveTowards stops at the goal, so a long step (about 0.33 units at 60 frames per second)
        // cannot jump past the arrival distance.
        Vector3 pos = Vector3::MoveTowards(transform()->position(), goal, kFlightSpeed * Time::deltaTime);
        transform()->SetPosition(pos);
        if (Vector3::Distance(pos, goal) <= kArriveDistance) {
            flight_ = {};
            Destroy(gameObject());
            StopAllRoutines();
            co_return;
        }
        co_await WaitForEndOfFrame{};
    }
}
