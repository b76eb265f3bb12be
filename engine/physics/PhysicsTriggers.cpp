// The world's trigger pairs: found after each step by exact overlap of the sensors' fixtures,
// and delivered to the colliders' objects (and up to the Rigidbody that carries them).
#include <box2d/box2d.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBox2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace nb {

using physics_detail::ShapesOverlap;

namespace {
enum Kind { kEnter, kStay, kExit };
}  // namespace

void PhysicsWorld::EndContacts(Collider* c) {
    // End its contacts now; whichever side is still active hears the Exit.
    std::vector<Pair> ended;
    auto keep = touching_.begin();
    for (auto p = touching_.begin(); p != touching_.end(); ++p) {
        if (p->a.get() == c || p->b.get() == c)
            ended.push_back(std::move(*p));
        else if (keep != p)
            *keep++ = std::move(*p);
        else
            ++keep;
    }
    touching_.erase(keep, touching_.end());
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
    FindTriggerPairs();
    struct Event {
        int kind;
        Pair pair;
    };
    // The pairs of this step in id order, each Enter or Stay, then the pairs that ended, Exit,
    // in id order: both lists are sorted, so one merge sorts the events too.
    std::vector<Event> events;
    std::vector<Pair> now;
    std::vector<Pair> ended;
    now.reserve(found_.size());
    events.reserve(found_.size() + touching_.size());
    size_t j = 0;
    for (auto [ea, eb] : found_) {
        const Pair key{ea->id, eb->id, {}, {}};
        while (j < touching_.size() && touching_[j] < key) ended.push_back(std::move(touching_[j++]));
        if (j < touching_.size() && !(key < touching_[j])) {
            now.push_back(std::move(touching_[j++]));
            events.push_back({kStay, now.back()});
        } else {
            now.push_back({ea->id, eb->id, ea->collider, eb->collider});
            events.push_back({kEnter, now.back()});
        }
    }
    for (; j < touching_.size(); ++j) ended.push_back(std::move(touching_[j]));
    for (Pair& p : ended) events.push_back({kExit, std::move(p)});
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

namespace {
// Boxes are widened by this much (world units) on every side: two shapes that count as
// touching (see ShapesOverlap) always have boxes that meet, rounding included.
constexpr float kSweepMargin = 0.01f;
}  // namespace

void PhysicsWorld::FindTriggerPairs() {
    // Sweep and prune along x over every collider's box: each pair whose boxes meet is looked at
    // once, and only if one side is a trigger. The level-sized floor is one long interval, not
    // a tree every trigger has to descend.
    found_.clear();
    sweep_.clear();
    bool anySensor = false;
    for (auto& entry : colliders_) {
        ColliderEntry& ce = entry.second;
        if (ce.fixtures.empty()) continue;
        b2AABB box = ce.fixtures[0]->GetAABB(0);
        for (size_t i = 1; i < ce.fixtures.size(); ++i) box.Combine(ce.fixtures[i]->GetAABB(0));
        sweep_.push_back({box.lowerBound.x - kSweepMargin, box.lowerBound.y - kSweepMargin,
                          box.upperBound.x + kSweepMargin, box.upperBound.y + kSweepMargin, &ce, ce.sensor,
                          false, nullptr});
        anySensor = anySensor || ce.sensor;
    }
    if (!anySensor) return;
    std::sort(sweep_.begin(), sweep_.end(),
              [](const SweepItem& a, const SweepItem& b) { return a.loX < b.loX; });
    active_.clear();
    for (size_t i = 0; i < sweep_.size(); ++i) {
        SweepItem& it = sweep_[i];
        size_t kept = 0;
        for (size_t k : active_) {
            SweepItem& o = sweep_[k];
            if (o.hiX < it.loX) continue;  // ends before this and every later box starts
            active_[kept++] = k;
            if (!it.sensor && !o.sensor) continue;
            if (o.hiY < it.loY || it.hiY < o.loY) continue;
            if (!Touches(it, o)) continue;
            if (it.entry->id < o.entry->id)
                found_.emplace_back(it.entry, o.entry);
            else
                found_.emplace_back(o.entry, it.entry);
        }
        active_.resize(kept);
        active_.push_back(i);
    }
    std::sort(found_.begin(), found_.end(), [](const auto& x, const auto& y) {
        return x.first->id != y.first->id ? x.first->id < y.first->id : x.second->id < y.second->id;
    });
}

bool PhysicsWorld::Touches(SweepItem& x, SweepItem& y) {
    Collider* cx = x.entry->collider;
    Collider* cy = y.entry->collider;
    GameObject* gx = cx->gameObject();
    GameObject* gy = cy->gameObject();
    if (gx == gy || Ignored(gx->layer, gy->layer)) return false;
    // A character never touches itself: skip colliders of one rigid body, and a parent with its
    // own children (a guard and the zone that hangs off it).
    if (gx->transform()->IsChildOf(gy->transform()) || gy->transform()->IsChildOf(gx->transform()))
        return false;
    for (SweepItem* s : {&x, &y})
        if (!s->rbKnown) {
            s->rb = s->entry->collider->attachedRigidbody();
            s->rbKnown = true;
        }
    if (x.rb && x.rb == y.rb) return false;
    // The trigger's shapes go first; two triggers touch when either order says so.
    if (x.sensor && Overlap(*x.entry, *y.entry)) return true;
    return y.sensor && Overlap(*y.entry, *x.entry);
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
// A behaviour on a trigger's object that hears this callback (idleBit: the callback's
// Behaviour::idle() bit): colliders and bodies do not.
Behaviour* Receiver(Component* comp, uint8_t idleBit) {
    Behaviour* b = ComponentCast<Behaviour>(comp);
    if (!b || (b->idle() & idleBit) || ComponentCast<Collider>(b) || ComponentCast<Rigidbody>(b))
        return nullptr;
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
    for (size_t i = 0; i < chain.size() && !anyone; ++i)
        for (auto& comp : chain[i]->components())
            if (Receiver(comp.get(), idleBit)) {
                anyone = true;
                break;
            }
    if (!anyone) return;
    Ref<Collider> selfRef(self), otherRef(other);
    const char* what = kind == kEnter ? "OnTriggerEnter" : kind == kStay ? "OnTriggerStay" : "OnTriggerExit";
    // Lists of this delivery, one set per nesting level (a callback can start another delivery),
    // kept for their capacity.
    struct Scratch {
        std::vector<Ref<GameObject>> targets;
        std::vector<Ref<Behaviour>> receivers;
    };
    static thread_local std::vector<std::unique_ptr<Scratch>> scratch;
    static thread_local size_t depth = 0;
    if (scratch.size() <= depth) scratch.push_back(std::make_unique<Scratch>());
    Scratch& mine = *scratch[depth];
    struct Nest {
        Scratch& s;
        explicit Nest(Scratch& x) : s(x) { ++depth; }
        ~Nest() {
            s.targets.clear();
            s.receivers.clear();
            --depth;
        }
    } nest(mine);
    std::vector<Ref<GameObject>>& targets = mine.targets;
    targets.assign(chain.begin(), chain.end());
    for (Ref<GameObject>& target : targets) {
        GameObject* g = target.get();
        if (!g || !g->activeInHierarchy() || g->destroyRequested()) continue;
        std::vector<Ref<Behaviour>>& receivers = mine.receivers;
        receivers.clear();
        for (auto& comp : g->components())
            if (Behaviour* b = Receiver(comp.get(), idleBit)) receivers.emplace_back(b);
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
