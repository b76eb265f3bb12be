#include "game/gameplay/Bullet.h"

#include "engine/physics/Collider.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/PoolExtensions.h"
#include "game/gameplay/Player.h"

// A copy comes alive at every spawn (the pool activates it after placing it).
void Bullet::OnEnable() {
    auto* rb = GetComponent<Rigidbody>();
    if (!rb) return;
    // A recycled copy still carries the velocity of its last flight, and a copy made for the
    // pool still holds the push of its first activation; without this reset a reused bullet
    // would add its new push to the old one and fly off at the wrong speed and heading.
    // Sleep drops both the velocity and any force waiting for the next step.
    rb->Sleep();
    rb->AddForce(transform()->forward() * (speed * kPushFrameTime), ForceMode::Force);
}

void Bullet::OnTriggerEnter(Collider* other) {
    // Two contacts in one step: the first one already sent the bullet back to the pool.
    if (!other || !gameObject()->activeInHierarchy()) return;
    const std::string& tag = other->gameObject()->tag;
    if (tag == "Player") {
        if (Player* p = other->gameObject()->GetComponentInParent<Player>()) p->DamagePlayer();
        PoolExtensions::Recycle(gameObject());
    } else if (tag == "Obstacle") {
        PoolExtensions::Recycle(gameObject());
    }
}
