// The world's trigger pairs: found after each step by exact overlap of the sensors' fixtures,
// and delivered to the colliders' objects (and up to the Rigidbody that carries them).
#include <box2d/box2d.h>

#include <algorithm>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBox2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace nb {

using physics_detail::ColliderOf;
using physics_detail::MakeQuery;
using physics_detail::ShapesOverlap;

namespace {
enum Kind { kEnter, kStay, kExit };
}  // namespace

void PhysicsWorld::EndContacts(Collider* c) {
    // End its contacts now; whichever side is still active hears the Exit.
    std::vector<Pair> ended;
    for (auto p = touching_.begin(); p != touching_.end();) {
        if (p->second.a.get() == c || p->second.b.get() == c) {
            ended.push_back(p->second);
            p = touching_.erase(p);
        } else {
            ++p;
        }
    }
    bool dying = c->gameObject() == nullptr || c->destroyRequested();
    for (Pair& p : ended) {
        Collider* other = p.a.get() == c ? p.b.get() : p.a.get();
        if (!other) continue;
        Deliver(kExit, other, c);
        if (!dying && p.a && p.b) Deliver(kExit, c, other);
    }
}

void PhysicsWorld::DeliverTriggerEvents() {
    // Trigger contacts of this step, delivered after it so no game code runs inside Box2D.
    std::map<PairKey, Pair> now = FindTriggerPairs();
    struct Event {
        int kind;
        Pair pair;
    };
    std::vector<Event> events;
    for (auto& [k, p] : now) events.push_back({touching_.count(k) ? kStay : kEnter, p});
    for (auto& [k, p] : touching_)
        if (!now.count(k)) events.push_back({kExit, p});
    touching_ = std::move(now);
    for (Event& ev : events) {
        Collider* a = ev.pair.a.get();
        Collider* b = ev.pair.b.get();
        if (!a || !b) continue;
        // An earlier callback may have disabled one of them; its Exit has gone out already.
        if (ev.kind != kExit && (!IsRegistered(a) || !IsRegistered(b))) continue;
        Deliver(ev.kind, a, b);
        if (ev.pair.a && ev.pair.b && (ev.kind == kExit || (IsRegistered(a) && IsRegistered(b))))
            Deliver(ev.kind, b, a);
    }
}

std::map<PhysicsWorld::PairKey, PhysicsWorld::Pair> PhysicsWorld::FindTriggerPairs() {
    std::map<PairKey, Pair> out;
    for (auto& entry : colliders_) {
        // Plain references, not structured bindings: lambdas capture them on every compiler.
        const Collider* c = entry.first;
        const auto& ce = entry.second;
        if (!ce.sensor) continue;
        for (b2Fixture* f : ce.fixtures) {
            auto q = MakeQuery([&](b2Fixture* g) {
                Collider* o = ColliderOf(g);
                if (o == c) return true;
                uint64_t ia = c->GetInstanceID(), ib = o->GetInstanceID();
                PairKey key{std::min(ia, ib), std::max(ia, ib)};
                if (out.count(key)) return true;
                GameObject* ga = c->gameObject();
                GameObject* gb = o->gameObject();
                if (ga == gb || Ignored(ga->layer, gb->layer)) return true;
                // A character never touches itself: skip colliders of one rigid body, and a parent
                // with its own children (a guard and the zone that hangs off it).
                if (ga->transform()->IsChildOf(gb->transform()) ||
                    gb->transform()->IsChildOf(ga->transform()))
                    return true;
                Rigidbody* ra = c->attachedRigidbody();
                if (ra && ra == o->attachedRigidbody()) return true;
                auto oit = colliders_.find(o);
                if (oit == colliders_.end() || !Overlap(ce, oit->second)) return true;
                Pair p;
                if (ia < ib) {
                    p.a = const_cast<Collider*>(c);
                    p.b = o;
                } else {
                    p.a = o;
                    p.b = const_cast<Collider*>(c);
                }
                out.emplace(key, std::move(p));
                return true;
            });
            world_->QueryAABB(&q, f->GetAABB(0));
        }
    }
    return out;
}

bool PhysicsWorld::Overlap(const ColliderEntry& a, const ColliderEntry& b) const {
    for (b2Fixture* fa : a.fixtures)
        for (b2Fixture* fb : b.fixtures)
            if (ShapesOverlap(fa->GetShape(), fa->GetBody()->GetTransform(), fb->GetShape(),
                              fb->GetBody()->GetTransform()))
                return true;
    return false;
}

namespace {
// A behaviour on a trigger's object that hears its callbacks: colliders and bodies do not.
Behaviour* Receiver(Component* comp) {
    Behaviour* b = ComponentCast<Behaviour>(comp);
    if (!b || ComponentCast<Collider>(b) || ComponentCast<Rigidbody>(b)) return nullptr;
    return b;
}
}  // namespace

void PhysicsWorld::Deliver(int kind, Collider* self, Collider* other) {
    GameObject* go = self->gameObject();
    if (!go) return;
    // The collider's object, then its ancestors up to the one that carries the Rigidbody.
    // Scratch shared by every call: it is read only before the first callback, which is where
    // a nested delivery could start.
    static thread_local std::vector<GameObject*> chain;
    chain.clear();
    for (Transform* t = go->transform(); t; t = t->parent()) {
        chain.push_back(t->gameObject());
        if (t->gameObject()->GetComponent<Rigidbody>()) break;
        if (!t->parent()) {
            chain.resize(1);  // no Rigidbody above: only the collider's own object hears it
            break;
        }
    }
    const uint8_t idleBit = kind == kEnter  ? Behaviour::kIdleTriggerEnter
                            : kind == kStay ? Behaviour::kIdleTriggerStay
                                            : Behaviour::kIdleTriggerExit;
    // Most pairs touch objects none of whose behaviours take this callback (every step for
    // Stay): nothing to call, so nothing to set up.
    bool anyone = false;
    for (GameObject* g : chain)
        for (auto& comp : g->components())
            if (Behaviour* b = Receiver(comp.get()); b && !(b->idle() & idleBit)) anyone = true;
    if (!anyone) return;
    Ref<Collider> selfRef(self), otherRef(other);
    const char* what = kind == kEnter ? "OnTriggerEnter" : kind == kStay ? "OnTriggerStay" : "OnTriggerExit";
    std::vector<Ref<GameObject>> targets(chain.begin(), chain.end());
    for (Ref<GameObject>& target : targets) {
        GameObject* g = target.get();
        if (!g || !g->activeInHierarchy() || g->destroyRequested()) continue;
        std::vector<Ref<Behaviour>> receivers;
        for (auto& comp : g->components())
            if (Behaviour* b = Receiver(comp.get()); b && !(b->idle() & idleBit)) receivers.emplace_back(b);
        for (Ref<Behaviour>& r : receivers) {
            Behaviour* b = r.get();
            Collider* o = otherRef.get();
            if (!b || !o || !g->activeInHierarchy()) continue;
            World::Safe(b, what, [&] {
                if (kind == kEnter)
                    b->OnTriggerEnter(o);
                else if (kind == kStay)
                    b->OnTriggerStay(o);
                else
                    b->OnTriggerExit(o);
            });
        }
    }
}

}  // namespace nb
