#include <string>
#include <utility>
#include <vector>

#include "PhysicsTestUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

using namespace nb;

namespace {
std::vector<std::string> gLog;

// Logs "<object>.<Enter|Stay|Exit>(<other object>)".
class TriggerRecorder : public Behaviour {
    NB_COMPONENT(TriggerRecorder)
public:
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
        gLog.clear();
    }
    std::vector<std::string> Take() { return std::exchange(gLog, {}); }
};

using Log = std::vector<std::string>;

TEST_F(TriggerTest, EnterStayExitFollowTheOverlapStepByStep) {
    auto* zone = Box("zone", {0, 0, 0}, {2, 1, 2}, true);
    zone->AddComponent<TriggerRecorder>();
    auto* mover = Box("mover", {5, 0, 0}, {1, 1, 1});
    mover->AddComponent<TriggerRecorder>();
    Steps(2);
    EXPECT_EQ(Take(), Log{});

    mover->transform()->SetPosition({1.2f, 0, 0});  // overlaps the zone's edge by 0.3
    Steps(1);
    EXPECT_EQ(Take(), (Log{"zone.Enter(mover)", "mover.Enter(zone)"}));
    Steps(2);
    EXPECT_EQ(Take(), (Log{"zone.Stay(mover)", "mover.Stay(zone)", "zone.Stay(mover)", "mover.Stay(zone)"}));

    mover->transform()->SetPosition({1.6f, 0, 0});  // 0.1 clear of the edge
    Steps(2);
    EXPECT_EQ(Take(), (Log{"zone.Exit(mover)", "mover.Exit(zone)"}));
}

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
    Take();
    guard->SetActive(false);
    EXPECT_EQ(Take(), (Log{"zone.Exit(guard)"}));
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
    EXPECT_EQ(Take(), (Log{"zone.Exit(key)"}));
    Steps(2);
    EXPECT_EQ(Take(), Log{});
}

// A behaviour that destroys what it touches, from inside the callback.
class Eater : public Behaviour {
    NB_COMPONENT(Eater)
public:
    void OnTriggerEnter(Collider* o) override {
        gLog.push_back("eat(" + o->gameObject()->name + ")");
        DestroyImmediate(o->gameObject());
    }
};
[[maybe_unused]] const bool kEaterRegistered = nb::ComponentRegistry::Add<Eater>();

TEST_F(TriggerTest, NoCallbackReachesAnObjectDestroyedByAnEarlierCallback) {
    auto* player = Box("player", {0, 0, 0}, {1, 1, 1}, true);
    player->AddComponent<Eater>();
    auto* gem = Box("gem", {0.2f, 0, 0}, {0.5f, 0.5f, 0.5f}, true);
    gem->AddComponent<TriggerRecorder>();
    Steps(1);
    EXPECT_EQ(Take(), (Log{"eat(gem)"}));
    Steps(1);
    EXPECT_EQ(Take(), Log{});
}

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
class Deaf : public Behaviour {
    NB_COMPONENT(Deaf)
};

TEST_F(TriggerTest, ListenersOfSomeCallbacksOnlyStillHearThoseAndLateListenersHearTheRest) {
    auto* zone = Box("zone", {0, 0, 0}, {2, 1, 2}, true);
    zone->AddComponent<Deaf>();
    zone->AddComponent<EdgeRecorder>();
    auto* mover = Box("mover", {1.2f, 0, 0}, {1, 1, 1});
    mover->AddComponent<Deaf>();
    Steps(3);
    EXPECT_EQ(Take(), (Log{"edge.Enter(mover)"}));
    mover->AddComponent<TriggerRecorder>();  // joins while the pair already touches
    Steps(1);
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
    Steps(1);
    EXPECT_EQ(Take(), (Log{"token.Enter(solid)"}));
}

}  // namespace
