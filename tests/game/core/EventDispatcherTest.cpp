#include <gmock/gmock.h>

#include <any>

#include "game/core/EvenDisableListener.h"
#include "game/core/EventDestroyListener.h"
#include "game/core/EventKey.h"
#include "game/core/InvalidOperationError.h"
#include "tests/game/GameTestFixture.h"

namespace {

// A subscriber that records every call into a shared log, by name.
struct Sub {
    std::string id;
    std::vector<std::string>* out;
    void OnEnd(const EventKey::EndGame& e) { out->push_back(id + (e.isWin ? ":win" : ":loss")); }
    void OnHit() { out->push_back(id); }
    void OnOther() { out->push_back(id + ":other"); }
};

using Bus = EventDispatcher;

class EventDispatcherTest : public GameTest {
protected:
    Bus* bus() { return EventDispatcher::Instance(); }
    std::vector<std::string> calls;
};

TEST_F(EventDispatcherTest, SameObjectAndFunctionTwiceIsOneRegistrationRemovedOnce) {
    Sub a{"a", &calls};
    bus()->AddListener<EventKey::EndGame>(&a, &Sub::OnEnd);
    bus()->AddListener<EventKey::EndGame>(&a, &Sub::OnEnd);
    bus()->Dispatch(EventKey::EndGame{true, false});
    EXPECT_EQ(calls, (std::vector<std::string>{"a:win"}));
    bus()->RemoveListener<EventKey::EndGame>(&a, &Sub::OnEnd);
    bus()->Dispatch(EventKey::EndGame{true, false});
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(EventDispatcherTest, TwoObjectsOfOneClassAreTwoRegistrationsInSlotOrder) {
    Sub a{"a", &calls}, b{"b", &calls};
    bus()->AddListener<EventKey::OnHitEnemy>(&a, &Sub::OnHit);
    bus()->AddListener<EventKey::OnHitEnemy>(&b, &Sub::OnHit);
    bus()->AddListener<EventKey::OnHitEnemy>(&a, &Sub::OnOther);  // another function of a: its own code
    bus()->Dispatch(EventKey::OnHitEnemy{});
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a:other"}));
}

TEST_F(EventDispatcherTest, NoRecordHandlerIsRemovedWithAFreshCallable) {
    Sub a{"a", &calls};
    EventHandler<> first(&a, &Sub::OnHit);
    bus()->AddListener<EventKey::OnHitEnemy>(first);
    bus()->RemoveListener<EventKey::OnHitEnemy>(EventHandler<>(&a, &Sub::OnHit));
    bus()->Dispatch(EventKey::OnHitEnemy{});
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(bus()->ParamsEventObserver().HandlerCount("EventKey+OnHitEnemy"), 0);
}

TEST_F(EventDispatcherTest, LambdaIdentityComesFromTargetAndKey) {
    int n = 0;
    bus()->AddListener<EventKey::OnHitEnemy>(EventHandler<>(this, "count", [&] { ++n; }));
    bus()->AddListener<EventKey::OnHitEnemy>(EventHandler<>(this, "count", [&] { n += 10; }));  // replaces
    bus()->Dispatch(EventKey::OnHitEnemy{});
    EXPECT_EQ(n, 10);
    bus()->RemoveListener<EventKey::OnHitEnemy>(EventHandler<>(this, "count", nullptr));
    bus()->Dispatch(EventKey::OnHitEnemy{});
    EXPECT_EQ(n, 10);
}

TEST_F(EventDispatcherTest, NewRegistrationTakesTheLastVacatedSlot) {
    Sub a{"a", &calls}, b{"b", &calls}, c{"c", &calls}, d{"d", &calls}, e{"e", &calls};
    for (Sub* s : {&a, &b, &c}) bus()->AddListener<EventKey::OnHitEnemy>(s, &Sub::OnHit);
    bus()->RemoveListener<EventKey::OnHitEnemy>(&a, &Sub::OnHit);  // vacates slot 0
    bus()->AddListener<EventKey::OnHitEnemy>(&d, &Sub::OnHit);
    bus()->Dispatch(EventKey::OnHitEnemy{});
    EXPECT_EQ(calls, (std::vector<std::string>{"d", "b", "c"}));

    // Two vacated slots are reused last-vacated first.
    calls.clear();
    bus()->RemoveListener<EventKey::OnHitEnemy>(&b, &Sub::OnHit);  // slot 1
    bus()->RemoveListener<EventKey::OnHitEnemy>(&d, &Sub::OnHit);  // slot 0
    bus()->AddListener<EventKey::OnHitEnemy>(&e, &Sub::OnHit);     // -> slot 0
    bus()->AddListener<EventKey::OnHitEnemy>(&a, &Sub::OnHit);     // -> slot 1
    bus()->Dispatch(EventKey::OnHitEnemy{});
    EXPECT_EQ(calls, (std::vector<std::string>{"e", "a", "c"}));

    // Replacing a present code keeps its slot.
    calls.clear();
    bus()->AddListener<EventKey::OnHitEnemy>(&e, &Sub::OnHit);
    bus()->Dispatch(EventKey::OnHitEnemy{});
    EXPECT_EQ(calls, (std::vector<std::string>{"e", "a", "c"}));
}

TEST_F(EventDispatcherTest, OnlyHandlersOfExactlyThatRecordRun) {
    Sub a{"a", &calls};
    bus()->AddListener<EventKey::OnHitEnemy>(&a, &Sub::OnHit);
    bus()->Dispatch(EventKey::OnHitPlayer{});
    bus()->Dispatch(EventKey::EndGame{});
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventDispatcherTest, RemovingWhatIsNotRegisteredDoesNothing) {
    Sub a{"a", &calls};
    bus()->RemoveListener<EventKey::EndGame>(&a, &Sub::OnEnd);  // never registered type
    bus()->AddListener<EventKey::OnHitEnemy>(&a, &Sub::OnHit);
    Sub b{"b", &calls};
    bus()->RemoveListener<EventKey::OnHitEnemy>(&b, &Sub::OnHit);
    bus()->Dispatch(EventKey::OnHitEnemy{});
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

TEST_F(EventDispatcherTest, HandlerErrorReachesThePublisherAndSkipsLaterSlots) {
    Sub b{"b", &calls};
    bus()->AddListener<EventKey::OnHitEnemy>(
        EventHandler<>(this, "boom", [] { throw std::runtime_error("boom"); }));
    bus()->AddListener<EventKey::OnHitEnemy>(&b, &Sub::OnHit);
    EXPECT_THROW(bus()->Dispatch(EventKey::OnHitEnemy{}), std::runtime_error);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(bus()->ParamsEventObserver().HandlerCount("EventKey+OnHitEnemy"), 2);
}

TEST_F(EventDispatcherTest, ChangingTheDispatchedTableEndsTheDispatchAfterTheHandler) {
    Sub c{"c", &calls};
    EventHandler<> self;
    self = EventHandler<>(this, "self", [&] {
        calls.push_back("self");
        bus()->RemoveListener<EventKey::OnHitEnemy>(self);
    });
    bus()->AddListener<EventKey::OnHitEnemy>(self);
    bus()->AddListener<EventKey::OnHitEnemy>(&c, &Sub::OnHit);
    EXPECT_THROW(bus()->Dispatch(EventKey::OnHitEnemy{}), InvalidOperationError);
    EXPECT_EQ(calls, (std::vector<std::string>{"self"}));
    // The removal was applied: the next dispatch reaches only c.
    calls.clear();
    bus()->Dispatch(EventKey::OnHitEnemy{});
    EXPECT_EQ(calls, (std::vector<std::string>{"c"}));
}

TEST_F(EventDispatcherTest, AddingOrReplacingInTheDispatchedTableIsAModificationToo) {
    Sub a{"a", &calls}, late{"late", &calls};
    bus()->AddListener<EventKey::OnHitEnemy>(
        EventHandler<>(this, "adder", [&] { bus()->AddListener<EventKey::OnHitEnemy>(&late, &Sub::OnHit); }));
    bus()->AddListener<EventKey::OnHitEnemy>(&a, &Sub::OnHit);
    EXPECT_THROW(bus()->Dispatch(EventKey::OnHitEnemy{}), InvalidOperationError);
    EXPECT_TRUE(calls.empty());
    // Now "late" is present: re-registering it replaces a present code, still a modification.
    EXPECT_THROW(bus()->Dispatch(EventKey::OnHitEnemy{}), InvalidOperationError);
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventDispatcherTest, OtherTablesAndAbsentRemovalsDoNotStopTheDispatch) {
    Sub a{"a", &calls}, z{"z", &calls};
    bus()->AddListener<EventKey::OnHitEnemy>(EventHandler<>(this, "other", [&] {
        bus()->AddListener<EventKey::EndGame>(&a, &Sub::OnEnd);
        bus()->RemoveListener<EventKey::OnHitEnemy>(&z, &Sub::OnHit);  // not present
    }));
    bus()->AddListener<EventKey::OnHitEnemy>(&a, &Sub::OnHit);
    EXPECT_NO_THROW(bus()->Dispatch(EventKey::OnHitEnemy{}));
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

TEST_F(EventDispatcherTest, NestedDispatchRunsToCompletionFirst) {
    Sub a{"a", &calls}, b{"b", &calls};
    bus()->AddListener<EventKey::EndGame>(&b, &Sub::OnEnd);
    bus()->AddListener<EventKey::OnHitEnemy>(EventHandler<>(this, "nest", [&] {
        calls.push_back("outer");
        bus()->Dispatch(EventKey::EndGame{false, false});
        bus()->Dispatch(EventKey::OnHitPlayer{});
    }));
    bus()->AddListener<EventKey::OnHitEnemy>(&a, &Sub::OnHit);
    bus()->Dispatch(EventKey::OnHitEnemy{});
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "b:loss", "a"}));
}

struct Counter : Behaviour {
    NB_COMPONENT(Counter)
    int* n = nullptr;
    void OnHit() { ++*n; }
};

TEST_F(EventDispatcherTest, HandlerOfADestroyedComponentIsSkipped) {
    int n = 0;
    auto* go = GameObject::Create("sub");
    auto* c = go->AddComponent<Counter>();
    c->n = &n;
    bus()->AddListener<EventKey::OnHitEnemy>(c, &Counter::OnHit);
    bus()->Dispatch(EventKey::OnHitEnemy{});
    DestroyImmediate(go);
    bus()->Dispatch(EventKey::OnHitEnemy{});
    EXPECT_EQ(n, 1);
}

TEST_F(EventDispatcherTest, DebugLinesCarryThePrefixOnce) {
    Logs::Settings::ObserverLogEnable = true;
    Sub a{"a", &calls};
    bus()->Dispatch(EventKey::RemoveAds{});
    EXPECT_EQ(
        CountLines("[EventDispatcher][EventKey+RemoveAds] No dispatch to send: (key:EventKey+RemoveAds, "
                   "action:EventKey+RemoveAds)"),
        1);
    lines.clear();
    bus()->AddListener<EventKey::EndGame>(&a, &Sub::OnEnd);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "[EventDispatcher][EventKey+EndGame] Register Key: EventKey+EndGame");
    bus()->ParamsEventObserver().DebugLog("after");
    EXPECT_EQ(lines.back(), "[EventDispatcher][] after");

    bus()->RemoveListener<EventKey::EndGame>(&a, &Sub::OnEnd);
    lines.clear();
    bus()->Dispatch(EventKey::EndGame{});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "[EventDispatcher][EventKey+EndGame] Dispatch total_events=0, key=EventKey+EndGame, "
              "action=[EventKey+EndGame])");
}

TEST_F(EventDispatcherTest, NoLinesWhileTheSwitchesAreOff) {
    Sub a{"a", &calls};
    bus()->AddListener<EventKey::EndGame>(&a, &Sub::OnEnd);
    bus()->Dispatch(EventKey::RemoveAds{});
    EXPECT_TRUE(lines.empty());
}

TEST_F(EventDispatcherTest, IntegerKeyedHalfWorksThroughItsObserver) {
    std::vector<std::any> got;
    struct IntSub {
        std::vector<std::any>* got;
        void OnValue(const std::any& v) { got->push_back(v); }
        void OnPing() { got->push_back(std::string("ping")); }
    } s{&got};
    bus()->AddListener(7, EventHandler<const std::any&>(&s, &IntSub::OnValue));
    bus()->AddListener(7, EventHandler<>(&s, &IntSub::OnPing));
    bus()->IntEventObserver().Dispatch(7, std::any(42));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(std::any_cast<int>(got[0]), 42);
    bus()->RemoveListener(7, EventHandler<>(&s, &IntSub::OnPing));
    bus()->IntEventObserver().Dispatch(7, std::any(1));
    EXPECT_EQ(got.size(), 3u);
}

TEST_F(EventDispatcherTest, DisposeStartsAFreshTypedObserver) {
    Sub a{"a", &calls};
    bus()->AddListener<EventKey::OnHitEnemy>(&a, &Sub::OnHit);
    EventDispatcher* first = bus();
    first->Dispose();
    EventDispatcher* second = bus();
    EXPECT_NE(first, second);
    second->Dispatch(EventKey::OnHitEnemy{});
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventDispatcherTest, ListenerComponentsFollowEnableAndLifetime) {
    Sub a{"a", &calls}, b{"b", &calls};
    auto* go = GameObject::Create("listeners");
    auto* onEnable = go->AddComponent<EvenDisableListener>();
    onEnable->SetListener<EventKey::OnHitEnemy>(EventHandler<>(&a, &Sub::OnHit));
    auto* onLife = go->AddComponent<EventDestroyListener>();
    onLife->SetListener<EventKey::OnHitEnemy>(EventHandler<>(&b, &Sub::OnHit));
    bus()->Dispatch(EventKey::OnHitEnemy{});
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));

    calls.clear();
    onEnable->SetEnabled(false);
    bus()->Dispatch(EventKey::OnHitEnemy{});
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));

    calls.clear();
    onEnable->SetEnabled(true);  // takes the slot it vacated
    bus()->Dispatch(EventKey::OnHitEnemy{});
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));

    calls.clear();
    DestroyImmediate(go);
    bus()->Dispatch(EventKey::OnHitEnemy{});
    EXPECT_TRUE(calls.empty());
}

}  // namespace
