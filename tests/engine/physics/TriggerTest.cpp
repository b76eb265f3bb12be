/*
 * Checks which trigger callbacks physics steps deliver, to which objects and in what order.
 * Recorder behaviours append to file-level logs from inside the callbacks; a test places
 * colliders, runs Steps, then compares the whole log, so a missing, extra or reordered call fails.
 * Callbacks can also arrive outside a step, when one side is deactivated or destroyed. The last
 * two tests move many objects at random and compare what was heard with overlaps worked out from
 * the positions alone.
 */
#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PhysicsTestUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

using namespace nb;

namespace {
// Shared by the recorders on different objects, so the order of entries is the order of the
// callbacks across objects.
std::vector<std::string> gLog;

// Logs "<object>.<Enter|Stay|Exit>(<other object>)".
class TriggerRecorder : public Behaviour {
    NB_COMPONENT(TriggerRecorder)
public:
    // Copies both names into the entry, so the log stays readable after either object is
    // destroyed. Both objects must still be whole during the callback, Exit included.
    void Note(const char* what, Collider* o) {
        gLog.push_back(gameObject()->name + "." + what + "(" + o->gameObject()->name + ")");
    }
    void OnTriggerEnter(Collider* o) override { Note("Enter", o); }
    void OnTriggerStay(Collider* o) override { Note("Stay", o); }
    void OnTriggerExit(Collider* o) override { Note("Exit", o); }
};
[[maybe_unused]] const bool kTriggerRecorderRegistered = nb::ComponentRegistry::Add<TriggerRecorder>();

class TriggerTest : public nbtest::PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // The log outlives a fixture, so leftovers of the previous test are dropped here.
        gLog.clear();
    }
    // Leaves the log empty, so the next Take returns just the calls made since this one.
    std::vector<std::string> Take() { return std::exchange(gLog, {}); }
};

using Log = std::vector<std::string>;

TEST_F(TriggerTest, EnterStayExitFollowTheOverlapStepByStep) {
    auto* zone = Box("zone", {0, 0, 0}, {2, 1, 2}, true);
    zone->AddComponent<TriggerRecorder>();
    auto* mover = Box("mover", {5, 0, 0}, {1, 1, 1});
    mover->AddComponent<TriggerRecorder>();
    // The mover spans x 4.5 to 5.5 and the zone ends at 1, so there is nothing to hear.
    Steps(2);
    EXPECT_EQ(Take(), Log{});

    mover->transform()->SetPosition({1.2f, 0, 0});  // overlaps the zone's edge by 0.3
    Steps(1);
    // One trigger in the pair is enough for both sides to be called, though the mover is solid.
    EXPECT_EQ(Take(), (Log{"zone.Enter(mover)", "mover.Enter(zone)"}));
    Steps(2);
    EXPECT_EQ(Take(), (Log{"zone.Stay(mover)", "mover.Stay(zone)", "zone.Stay(mover)", "mover.Stay(zone)"}));

    mover->transform()->SetPosition({1.6f, 0, 0});  // 0.1 clear of the edge
    // The second step checks that Exit is not repeated once the pair is apart.
    Steps(2);
    EXPECT_EQ(Take(), (Log{"zone.Exit(mover)", "mover.Exit(zone)"}));
}

// The small box lies wholly inside the big one (x 0.5 to 1.5 within -5 to 5), so no edges cross:
// containment must count as overlap. Both are triggers, and neither moves after creation.
TEST_F(TriggerTest, ATriggerCreatedInsideAnotherGetsEnterOnTheFirstStep) {
    auto* big = Box("big", {0, 0, 0}, {10, 1, 10}, true);
    big->AddComponent<TriggerRecorder>();
    auto* small = Box("small", {1, 0, 1}, {1, 1, 1}, true);
    small->AddComponent<TriggerRecorder>();
    Steps(1);
    EXPECT_EQ(Take(), (Log{"big.Enter(small)", "small.Enter(big)"}));
}

TEST_F(TriggerTest, DeactivatingOneSideSendsExitToTheOtherOnlyAndOnce) {
    auto* zone = Box("zone", {0, 0, 0}, {2, 1, 2}, true);
    zone->AddComponent<TriggerRecorder>();
    auto* guard = Box("guard", {0.5f, 0, 0}, {1, 1, 1}, true);
    guard->AddComponent<TriggerRecorder>();
    Steps(1);
    // Throws away the Enter pair of the first step.
    Take();
    guard->SetActive(false);
    // No step has run since SetActive, so the Exit must come from the deactivation itself.
    EXPECT_EQ(Take(), (Log{"zone.Exit(guard)"}));
    // The steps that follow must not report the ended contact a second time.
    Steps(3);
    EXPECT_EQ(Take(), Log{});
    guard->SetActive(true);  // back inside: a fresh contact
    Steps(1);
    EXPECT_EQ(Take(), (Log{"zone.Enter(guard)", "guard.Enter(zone)"}));
}

TEST_F(TriggerTest, DestroyingOneSideSendsExitToTheSurvivorAndNothingToTheDead) {
    auto* zone = Box("zone", {0, 0, 0}, {2, 1, 2}, true);
    zone->AddComponent<TriggerRecorder>();
    auto* key = Box("key", {0.5f, 0, 0}, {1, 1, 1}, true);
    key->AddComponent<TriggerRecorder>();
    Steps(1);
    Take();
    Destroy(key);  // outside a frame: at once
    // The entry holds the name of the destroyed object, so the key has to be readable while the
    // zone's Exit runs.
    EXPECT_EQ(Take(), (Log{"zone.Exit(key)"}));
    Steps(2);
    EXPECT_EQ(Take(), Log{});
}

// A behaviour that destroys what it touches, from inside the callback.
class Eater : public Behaviour {
    NB_COMPONENT(Eater)
public:
    void OnTriggerEnter(Collider* o) override {
        // Logged before the destruction, because the collider and its object are gone afterwards.
        gLog.push_back("eat(" + o->gameObject()->name + ")");
        DestroyImmediate(o->gameObject());
    }
};
[[maybe_unused]] const bool kEaterRegistered = nb::ComponentRegistry::Add<Eater>();

// Both sides would normally get Enter. The player's call comes first and destroys the gem, so
// gem.Enter(player) must be dropped although the contact was found in the same step.
TEST_F(TriggerTest, NoCallbackReachesAnObjectDestroyedByAnEarlierCallback) {
    auto* player = Box("player", {0, 0, 0}, {1, 1, 1}, true);
    player->AddComponent<Eater>();
    auto* gem = Box("gem", {0.2f, 0, 0}, {0.5f, 0.5f, 0.5f}, true);
    gem->AddComponent<TriggerRecorder>();
    Steps(1);
    EXPECT_EQ(Take(), (Log{"eat(gem)"}));
    // A further step must neither feed the player again nor call the gem's recorder.
    Steps(1);
    EXPECT_EQ(Take(), Log{});
}

// The collider sits on part, the Rigidbody on its parent body, and top is above both. The call
// goes to part, then to body, and stops there: top has a recorder too but must stay silent.
TEST_F(TriggerTest, CallbacksReachAncestorsUpToTheRigidbody) {
    auto* top = GameObject::Create("top");
    top->AddComponent<TriggerRecorder>();
    auto* body = GameObject::Create("body");
    body->transform()->SetParent(top->transform());
    body->AddComponent<Rigidbody>()->isKinematic = true;
    body->AddComponent<TriggerRecorder>();
    auto* part = Box("part", {0, 0, 0}, {1, 1, 1}, true);
    part->transform()->SetParent(body->transform());
    part->AddComponent<TriggerRecorder>();
    Box("wall", {0.5f, 0, 0}, {1, 1, 1});
    Steps(1);
    EXPECT_EQ(Take(), (Log{"part.Enter(wall)", "body.Enter(wall)"}));
}

// Takes Enter and Exit only; the Stays in between reach nobody on its object.
class EdgeRecorder : public Behaviour {
    NB_COMPONENT(EdgeRecorder)
public:
    void OnTriggerEnter(Collider* o) override { gLog.push_back("edge.Enter(" + o->gameObject()->name + ")"); }
    void OnTriggerExit(Collider* o) override { gLog.push_back("edge.Exit(" + o->gameObject()->name + ")"); }
};
// Overrides no callback. Placed on an object, it checks that a component which listens to nothing
// does not keep the others from being called.
class Deaf : public Behaviour {
    NB_COMPONENT(Deaf)
};

TEST_F(TriggerTest, ListenersOfSomeCallbacksOnlyStillHearThoseAndLateListenersHearTheRest) {
    auto* zone = Box("zone", {0, 0, 0}, {2, 1, 2}, true);
    zone->AddComponent<Deaf>();
    zone->AddComponent<EdgeRecorder>();
    auto* mover = Box("mover", {1.2f, 0, 0}, {1, 1, 1});
    mover->AddComponent<Deaf>();
    // The pair overlaps from the start: one Enter, then two Stays that no component here takes.
    Steps(3);
    EXPECT_EQ(Take(), (Log{"edge.Enter(mover)"}));
    mover->AddComponent<TriggerRecorder>();  // joins while the pair already touches
    Steps(1);
    // The Enter was sent before this recorder existed, so it hears the contact as a Stay and gets
    // no late Enter.
    EXPECT_EQ(Take(), (Log{"mover.Stay(zone)"}));
    mover->transform()->SetPosition({1.6f, 0, 0});
    Steps(1);
    EXPECT_EQ(Take(), (Log{"edge.Exit(mover)", "mover.Exit(zone)"}));
}

TEST_F(TriggerTest, IgnoredLayerPairsNeverTouch) {
    auto* a = Box("a", {0, 0, 0}, {1, 1, 1}, true, nbtest::TestLayers::Player);
    a->AddComponent<TriggerRecorder>();
    Box("b", {0.2f, 0, 0}, {1, 1, 1}, true, nbtest::TestLayers::Pickup);
    Physics::IgnoreLayerCollision(nbtest::TestLayers::Player, nbtest::TestLayers::Pickup, true);
    Steps(2);
    EXPECT_EQ(Take(), Log{});
    Physics::IgnoreLayerCollision(nbtest::TestLayers::Player, nbtest::TestLayers::Pickup, false);
    // Neither box has moved; lifting the ignore rule alone must start the contact, and as an
    // Enter.
    Steps(1);
    EXPECT_EQ(Take(), (Log{"a.Enter(b)"}));
}

TEST_F(TriggerTest, TurningAColliderIntoATriggerTakesEffectAtTheNextStep) {
    auto* token = Box("token", {0, 0, 0}, {1, 1, 1});
    token->AddComponent<TriggerRecorder>();
    Box("solid", {0.5f, 0, 0}, {1, 1, 1});
    Steps(1);
    EXPECT_EQ(Take(), Log{});  // two solid colliders: no trigger contact
    token->GetComponent<BoxCollider>()->isTrigger = true;
    // The boxes already overlapped as solids (x -0.5 to 0.5 and 0 to 1), yet the trigger contact
    // is new, so it opens with Enter rather than Stay.
    Steps(1);
    EXPECT_EQ(Take(), (Log{"token.Enter(solid)"}));
}

}  // namespace

namespace {
// One delivered callback: self is the collider of the object that was called, other the collider
// it was given.
struct Heard {
    uint64_t self, other;
    char kind;  // 'E'nter, 'S'tay, 'X' exit
    bool operator==(const Heard&) const = default;
};
// The fixture does not clear this log; the test using it does so before each step.
std::vector<Heard> gHeard;

// Logs every callback by the colliders' instance ids.
class IdRecorder : public Behaviour {
    NB_COMPONENT(IdRecorder)
public:
    void Note(char kind, Collider* o) {
        // Looks up the object's own collider, so an object with this recorder should carry exactly
        // one.
        gHeard.push_back({GetComponent<Collider>()->GetInstanceID(), o->GetInstanceID(), kind});
    }
    void OnTriggerEnter(Collider* o) override { Note('E', o); }
    void OnTriggerStay(Collider* o) override { Note('S', o); }
    void OnTriggerExit(Collider* o) override { Note('X', o); }
};
[[maybe_unused]] const bool kIdRecorderRegistered = nb::ComponentRegistry::Add<IdRecorder>();

// A footprint on the floor plane: a circle (r > 0) or an axis-aligned rectangle.
struct Print {
    // With r > 0 the half extents hx and hz are ignored; otherwise they are half the box's size.
    float x, z, r, hx, hz;
    bool trigger;
};
// Signed clearance between two footprints (negative: they overlap).
float Clearance(const Print& a, const Print& b) {
    // Distance from a point to the rectangle, zero inside it. A circle of radius 0.3 centred 0.5
    // beyond the edge has clearance 0.2; one centred inside has -0.3.
    auto rectPoint = [](const Print& rc, float x, float z) {
        float dx = std::max(std::fabs(x - rc.x) - rc.hx, 0.0f),
              dz = std::max(std::fabs(z - rc.z) - rc.hz, 0.0f);
        return std::sqrt(dx * dx + dz * dz);
    };
    if (a.r > 0 && b.r > 0) return std::hypot(a.x - b.x, a.z - b.z) - a.r - b.r;
    if (a.r > 0) return rectPoint(b, a.x, a.z) - a.r;
    if (b.r > 0) return rectPoint(a, b.x, b.z) - b.r;
    // Rectangles overlap only if they do so on both axes, so the larger gap decides: gaps of 1 in
    // x and -0.5 in z give 1, apart. For a diagonal gap this is less than the true distance, but
    // the sign is right.
    return std::max(std::fabs(a.x - b.x) - a.hx - b.hx, std::fabs(a.z - b.z) - a.hz - b.hz);
}
}  // namespace

// Dozens of triggers and solids of every size, a floor under all of them and a zone over half,
// moved at random: every step hears exactly the pairs whose footprints overlap (at least one
// side a trigger), Enter or Stay in the order of the colliders' ids, then the Exits in that
// order.
TEST_F(TriggerTest, EveryOverlappingPairIsHeardEachStepInIdOrder) {
    // A fixed seed repeats the same layouts, so a failing step can be run again.
    std::mt19937 rng(7);
    auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    std::vector<GameObject*> objs;
    std::vector<Print> prints;
    std::vector<uint64_t> ids;
    // Keeps objs, prints and ids parallel: one index means the same object in all three.
    auto add = [&](Print p) {
        GameObject* go = GameObject::Create("o" + std::to_string(objs.size()));
        go->transform()->SetPosition({p.x, 0, p.z});
        Collider* c;
        if (p.r > 0) {
            auto* s = go->AddComponent<SphereCollider>();
            s->radius = p.r;
            c = s;
        } else {
            auto* b = go->AddComponent<BoxCollider>();
            b->size = {p.hx * 2, 1, p.hz * 2};
            c = b;
        }
        c->isTrigger = p.trigger;
        go->AddComponent<IdRecorder>();
        objs.push_back(go);
        prints.push_back(p);
        ids.push_back(c->GetInstanceID());
    };
    // Reaches 40 each way, while centres stay within 12 and half sizes within 4, so each trigger
    // touches it in every step. It is solid, so it forms no pair with other solids.
    add({0, 0, 0, 40, 40, false});  // the floor
    add({-5, 0, 0, 6, 12, true});   // a zone over the left half
    // Positions are drawn again until no pair sits within rounding of touching.
    auto place = [&](size_t i) {
        // Changes only the print; the caller must copy the position to the object. The margin of
        // 0.01 keeps the expected overlaps from hanging on rounding.
        for (;;) {
            prints[i].x = uni(-12, 12);
            prints[i].z = uni(-12, 12);
            bool clear = true;
            for (size_t j = 0; j < prints.size(); ++j)
                if (j != i && std::fabs(Clearance(prints[i], prints[j])) < 1e-2f) clear = false;
            if (clear) return;
        }
    };
    for (int i = 0; i < 40; ++i) {
        bool circle = i % 3 != 0;
        float big = i % 7 == 0 ? 4.0f : 1.0f;
        // For i = 7 this is a circle (7 % 3 is 1) of radius 0.4 to 3.2 (7 % 7 is 0, so four times
        // as large) and solid (7 % 4 is 3).
        add({0, 0, circle ? uni(0.1f, 0.8f) * big : 0, uni(0.1f, 1.0f) * big, uni(0.1f, 1.0f) * big,
             i % 4 != 3});
        place(prints.size() - 1);
        objs.back()->transform()->SetPosition({prints.back().x, 0, prints.back().z});
    }
    std::set<std::pair<uint64_t, uint64_t>> before;
    for (int step = 0; step < 30; ++step) {
        // Starts at 2 to leave the floor and the zone in place. A third of the rest moves in each
        // step, so pairs that stay, start and end occur together.
        for (size_t i = 2; i < objs.size(); ++i)
            if ((i + step) % 3 == 0) {
                place(i);
                objs[i]->transform()->SetPosition({prints[i].x, 0, prints[i].z});
            }
        // Pairs are stored with the lower id first, so walking the set gives the expected callback
        // order.
        std::set<std::pair<uint64_t, uint64_t>> now;
        for (size_t i = 0; i < prints.size(); ++i)
            for (size_t j = i + 1; j < prints.size(); ++j)
                if ((prints[i].trigger || prints[j].trigger) && Clearance(prints[i], prints[j]) < 0)
                    now.insert(std::minmax(ids[i], ids[j]));
        std::vector<Heard> want;
        for (auto [a, b] : now) {
            char k = before.count({a, b}) ? 'S' : 'E';
            // Within a pair the lower id is called first, directly followed by the other side.
            want.push_back({a, b, k});
            want.push_back({b, a, k});
        }
        for (auto [a, b] : before)
            if (!now.count({a, b})) {
                want.push_back({a, b, 'X'});
                want.push_back({b, a, 'X'});
            }
        gHeard.clear();
        Steps(1);
        // Compared first, because the loop below indexes gHeard up to want.size().
        ASSERT_EQ(gHeard.size(), want.size()) << "step " << step;
        for (size_t k = 0; k < want.size(); ++k)
            ASSERT_EQ(gHeard[k], want[k]) << "step " << step << " event " << k << ": " << gHeard[k].self
                                          << "." << gHeard[k].kind << "(" << gHeard[k].other << ")";
        before = now;
    }
}

namespace {

// Counts the zone's current contacts from its Enter and Exit calls.
class ContactCounter : public Behaviour {
    NB_COMPONENT(ContactCounter)
public:
    // Holds names, so they must be unique. A lost Exit leaves a stale name here and a lost Enter a
    // gap.
    std::set<std::string> touching;
    void OnTriggerEnter(Collider* o) override { touching.insert(o->gameObject()->name); }
    void OnTriggerExit(Collider* o) override { touching.erase(o->gameObject()->name); }
};
[[maybe_unused]] const bool kContactCounterRegistered = nb::ComponentRegistry::Add<ContactCounter>();

}  // namespace

// Objects switched off and on again and again, as pooled ones are, in shuffled orders and at
// new places, some carrying a body of their own: each one's physics follows its current state.
TEST_F(TriggerTest, ObjectsDeactivatedAndReactivatedOverAndOverAreSeenWhereTheyAreNow) {
    auto* zone = Box("zone", {0, 0, 0}, {4, 1, 4}, true);
    auto* counter = zone->AddComponent<ContactCounter>();
    std::vector<GameObject*> movers;
    for (int i = 0; i < 8; ++i) {
        auto* go = GameObject::Create("m" + std::to_string(i));
        go->transform()->SetPosition({10.0f + 3 * i, 0, 0});
        // m0 and m4 get a kinematic body, m2 and m6 a dynamic one, and the odd ones none.
        if (i % 2 == 0) go->AddComponent<Rigidbody>()->isKinematic = (i % 4 == 0);
        auto* s = go->AddComponent<SphereCollider>();
        s->radius = 0.3f;
        s->isTrigger = i != 0 && i != 3;  // two solids that nothing pushes: kinematic, static
        movers.push_back(go);
    }
    std::mt19937 rng(7);
    // Places well inside or well outside the zone (half-width 2, radius 0.3), never on its edge.
    const float spots[] = {-4.5f, -3.5f, -1.2f, -0.4f, 0.4f, 1.2f, 3.5f, 4.5f};
    // Edges stay clear of the zone's at 2: the outermost inner spot reaches 1.2 + 0.3 = 1.5, the
    // nearest outer one 3.5 - 0.3 = 3.2.
    auto at = [&](std::mt19937& r) { return spots[r() % 8]; };
    for (int round = 0; round < 60; ++round) {
        std::shuffle(movers.begin(), movers.end(), rng);
        for (GameObject* go : movers)
            if (rng() % 2) go->SetActive(false);
        std::shuffle(movers.begin(), movers.end(), rng);
        for (GameObject* go : movers) {
            // About two in three of the movers still active are left alone. Inactive ones always
            // go on to a new place, so moves made while switched off are covered.
            if (go->activeSelf() && rng() % 3) continue;
            go->transform()->SetPosition({at(rng), 0, at(rng)});
            // One in four ends up inactive, whether or not it was active before.
            go->SetActive(rng() % 4 != 0);
        }
        Steps(1);
        std::set<std::string> inside;
        for (GameObject* go : movers) {
            if (!go->activeSelf()) continue;
            Vector3 p = go->transform()->position();
            // Testing the centre is enough, since no spot lies near the zone's edge.
            if (std::fabs(p.x) < 2 && std::fabs(p.z) < 2) inside.insert(go->name);
            // Each active mover is found at its place.
            auto here = Physics::OverlapSphere(p, 0.05f);
            // Searches the whole result because several movers can share a spot.
            EXPECT_TRUE(
                std::any_of(here.begin(), here.end(), [&](Collider* c) { return c->gameObject() == go; }))
                << go->name << " round " << round;
        }
        // Inactive movers are left out of inside, so this also fails if a deactivation did not
        // send its Exit.
        EXPECT_EQ(counter->touching, inside) << "round " << round;
    }
}
