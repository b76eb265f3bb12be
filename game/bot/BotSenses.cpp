/*
 * Takes a snapshot of the scene for the bot: the player first, then the guards tag by tag, the
 * shield zones and the tutorial zones. Each call starts from an empty result and searches by tag
 * again, so nothing carries over between looks. Bodies are kept as Ref handles, while positions,
 * facings and cones are copied as numbers that go stale once things move.
 */
#include "game/bot/BotSenses.h"

#include <algorithm>

#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/gameplay/FieldOfView.h"
#include "game/gameplay/Player.h"

namespace {

// Reduces a collider to one circle on the floor. A box gives half its floor diagonal, so the
// circle reaches the corners and overshoots the sides: a 2 by 2 box at scale 1 gives about 1.41.
float FootprintRadius(const GameObject* go) {
    Vector3 s = go->transform()->lossyScale();
    float scale = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    if (auto* sphere = go->GetComponent<SphereCollider>()) return sphere->radius * scale;
    if (auto* box = go->GetComponent<BoxCollider>()) {
        float hx = box->size.x * std::abs(s.x) * 0.5f, hz = box->size.z * std::abs(s.z) * 0.5f;
        return std::sqrt(hx * hx + hz * hz);
    }
    return 0.5f * scale;
}

}  // namespace

const std::vector<std::string>& BotSenses::GuardTags() {
    static const std::vector<std::string> tags{"Enemy", "EnemyShield", "EnemyBonus", "EnemyTut"};
    return tags;
}

BotSenses BotSenses::Look() {
    BotSenses s;
    // Without a player or a body, playerAlive stays false and the position stays at the origin, so
    // test playerAlive before using the position.
    if (Player::instance) {
        Player* p = Player::instance.get();
        if (GameObject* body = p->body()) {
            s.playerBody = Ref<GameObject>(body);
            s.playerAlive = body->activeInHierarchy();
            s.player = body->transform()->position();
        }
        if (p->FOG && p->FOG->activeInHierarchy()) s.fogShown = true;
    }
    for (const std::string& tag : GuardTags()) {
        for (GameObject* go : GameObject::FindGameObjectsWithTag(tag)) {
            SeenGuard g;
            g.body = Ref<GameObject>(go);
            g.tag = tag;
            g.position = go->transform()->position();
            Vector3 f = go->transform()->forward();
            g.facing = Vector3{f.x, 0, f.z}.normalized();
            if (auto* agent = go->GetComponent<NavMeshAgent>()) {
                Vector3 v = agent->velocity();
                g.velocity = {v.x, 0, v.z};
            }
            if (auto* fov = go->GetComponentInChildren<FieldOfView>()) {
                // A disabled cone leaves hasCone false and the mask at 0; RoutePlanner's sight
                // tests then pass over this guard.
                if (fov->isActiveAndEnabled()) {
                    g.hasCone = true;
                    g.cone.eye = fov->transform()->position();
                    Vector3 cf = fov->transform()->forward();
                    g.cone.forward = Vector3{cf.x, 0, cf.z}.normalized();
                    g.cone.radius = fov->viewRadius;
                    g.cone.angle = fov->viewAngle;
                    g.cone.obstacleMask = fov->obstacleMask;
                }
            }
            s.guards.push_back(g);
        }
    }
    for (GameObject* go : GameObject::FindGameObjectsWithTag("Shield")) {
        SeenShield z{go->transform()->position(), FootprintRadius(go), {}};
        // The climb stops at the nearest ancestor tagged EnemyShield; with none, the owner stays
        // null and the zone counts as standing alone.
        for (Transform* t = go->transform()->parent(); t; t = t->parent())
            if (t->gameObject()->CompareTag("EnemyShield")) {
                z.owner = Ref<GameObject>(t->gameObject());
                break;
            }
        s.shields.push_back(z);
    }
    for (GameObject* go : GameObject::FindGameObjectsWithTag("StepTut")) {
        s.steps.push_back(go->transform()->position());
        s.stepZones.push_back(Ref<GameObject>(go));
    }
    return s;
}
