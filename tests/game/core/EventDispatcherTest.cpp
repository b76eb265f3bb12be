/*
 * Pins down what the event bus promises: which handlers run for an event, in what order, and what
 * becomes of a dispatch when a handler changes the table being walked. Subscribers write their
 * names into the fixture's `calls` log, so comparing that log with a list checks both who ran and
 * the order. Handlers sit in slots and run in slot order, which is why the order of registration
 * and removal matters in nearly every test. The later tests are tables of cases run through
 * ExpectDispatchThenNext, and each case disposes the bus first so that no slot or registration
 * carries over.
 */
#include <gmock/gmock.h>

#include <any>
#include <functional>
#include <map>

#include "game/core/EvenDisableListener.h"
#include "game/core/EventDestroyListener.h"
#include "game/core/EventKey.h"
#include "game/core/InvalidOperationError.h"
#include "tests/game/GameTestFixture.h"

namespace {

// A subscriber that records every call into a shared log, by name.
struct Sub {
    std::string id;
    // Not owned. It points at the log shared by the test's subscribers, so their entries
    // interleave in the order the handlers ran.
    std::vector<std::string>* out;
    // The suffix comes from the event record, so the log also proves that the dispatched data
    // reached the handler.
    void OnEnd(const EventKey::EndGame& e) { out->push_back(id + (e.isWin ? ":win" : ":loss")); }
    void OnHit() { out->push_back(id); }
    // A second function on the same object, with its own log entry, to show that the function is
    // part of a registration's identity.
    void OnOther() { out->push_back(id + ":other"); }
};

using Bus = EventDispatcher;

class EventDispatcherTest : public GameTest {
protected:
    // Looked up on each use and not cached, because after Dispose the next Instance() call gives a
    // different object.
    Bus* bus() { return EventDispatcher::Instance(); }
    std::vector<std::string> calls;

    // One hit dispatch that ends with the modification error or not and reaches `during`, then
    // a plain one that reaches `next`.
    void ExpectDispatchThenNext(bool ends, const std::vector<std::string>& during,
                                const std::vector<std::string>& next) {
        // The log is compared in full, so `calls` must be empty on entry. It is checked after a
        // throw as well, which shows exactly which handlers ran before the error came out.
        if (ends)
            EXPECT_THROW(bus()->Dispatch(EventKey::OnHitEnemy{}), InvalidOperationError);
        else
            EXPECT_NO_THROW(bus()->Dispatch(EventKey::OnHitEnemy{}));
        EXPECT_EQ(calls, during);
        calls.clear();
        // Whatever a handler does to the table must happen once only; a change here too would
        // throw out of the helper and fail the test.
        bus()->Dispatch(EventKey::OnHitEnemy{});
        EXPECT_EQ(calls, next);
    }
};

TEST_F(EventDispatcherTest, SameObjectAndFunctionTwiceIsOneRegistrationRemovedOnce) {
    Sub a{"a", &calls};
    bus()->AddListener<EventKey::EndGame>(&a, &Sub::OnEnd);
    bus()->AddListener<EventKey::EndGame>(&a, &Sub::OnEnd);
    bus()->Dispatch(EventKey::EndGame{true, false});
    EXPECT_EQ(calls, (std::vector<std::string>{"a:win"}));
    bus()->RemoveListener<EventKey::EndGame>(&a, &Sub::OnEnd);
    bus()->Dispatch(EventKey::EndGame{true, false});
    // The log was not cleared, so a size of 1 means the second dispatch added nothing. Had the two
    // adds made two registrations, one would have survived the single removal and logged "a:win"
    // again.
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
    // This handler is a different object from `first` but names the same target and function, and
    // that pair is what the removal matches on.
    bus()->RemoveListener<EventKey::OnHitEnemy>(EventHandler<>(&a, &Sub::OnHit));
    bus()->Dispatch(EventKey::OnHitEnemy{});
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(bus()->ParamsEventObserver().HandlerCount("EventKey+OnHitEnemy"), 0);
}

TEST_F(EventDispatcherTest, LambdaIdentityComesFromTargetAndKey) {
    int n = 0;
    // Two lambdas cannot be compared, so the caller supplies the identity: the target pointer plus
    // a key string.
    bus()->AddListener<EventKey::OnHitEnemy>(EventHandler<>(this, "count", [&] { ++n; }));
    bus()->AddListener<EventKey::OnHitEnemy>(EventHandler<>(this, "count", [&] { n += 10; }));  // replaces
    bus()->Dispatch(EventKey::OnHitEnemy{});
    // 10 and not 11: the second lambda took the place of the first, so `++n` never ran.
    EXPECT_EQ(n, 10);
    // The callable may be null here, since removal looks only at the target and the key.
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
    // d was registered last but runs first, because it took slot 0, which a had left. Appending it
    // would have given b, c, d.
    EXPECT_EQ(calls, (std::vector<std::string>{"d", "b", "c"}));

    // Two vacated slots are reused last-vacated first.
    calls.clear();
    // The order of these two removals decides the result. Slot 1 is freed first and slot 0 second,
    // so the next registration gets 0 and the one after it gets 1; first-freed-first reuse would
    // have given a, e, c.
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
    // The table for this event exists and holds the same function, but for object a, so nothing
    // matches and a must stay registered.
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
    // A throwing handler is not unregistered: both entries are still in the table, and the next
    // dispatch would throw again.
    EXPECT_EQ(bus()->ParamsEventObserver().HandlerCount("EventKey+OnHitEnemy"), 2);
}

TEST_F(EventDispatcherTest, ChangingTheDispatchedTableEndsTheDispatchAfterTheHandler) {
    Sub c{"c", &calls};
    // Declared before it is assigned because the lambda captures it by reference and needs the
    // finished handler to remove itself. It has to stay alive until the dispatch is over.
    EventHandler<> self;
    self = EventHandler<>(this, "self", [&] {
        calls.push_back("self");
        bus()->RemoveListener<EventKey::OnHitEnemy>(self);
    });
    bus()->AddListener<EventKey::OnHitEnemy>(self);
    bus()->AddListener<EventKey::OnHitEnemy>(&c, &Sub::OnHit);
    EXPECT_THROW(bus()->Dispatch(EventKey::OnHitEnemy{}), InvalidOperationError);
    // c sits in slot 1 and was not touched, yet it does not run: the error is raised as soon as
    // the handler in slot 0 has returned.
    EXPECT_EQ(calls, (std::vector<std::string>{"self"}));
    // The removal was applied: the next dispatch reaches only c.
    calls.clear();
    bus()->Dispatch(EventKey::OnHitEnemy{});
    EXPECT_EQ(calls, (std::vector<std::string>{"c"}));
}

TEST_F(EventDispatcherTest, AddingOrReplacingInTheDispatchedTableIsAModificationToo) {
    Sub a{"a", &calls}, late{"late", &calls};
    // The adder takes slot 0 and logs nothing, so an empty log below means that neither a in slot
    // 1 nor the newly added "late" was reached.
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
    // Neither step alters the table being walked: the first writes to the table of another event,
    // and the second finds nothing to remove. The walk therefore goes on to a.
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
        // b listens only to EndGame, so its entry lands between "outer" and "a" only if this call
        // finishes before the outer walk moves on.
        bus()->Dispatch(EventKey::EndGame{false, false});
        // Nobody listens to this event; a nested dispatch without handlers must not disturb the
        // outer one either.
        bus()->Dispatch(EventKey::OnHitPlayer{});
    }));
    bus()->AddListener<EventKey::OnHitEnemy>(&a, &Sub::OnHit);
    bus()->Dispatch(EventKey::OnHitEnemy{});
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "b:loss", "a"}));
}

// A subscriber that is a component, so its lifetime ends with its game object. The count lives in
// the test, outside the component, and can still be read after the component is gone.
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
    // The component never removes its handler, so the entry is still registered when its target
    // dies. The next dispatch has to notice that and pass over it, leaving the count at 1.
    DestroyImmediate(go);
    bus()->Dispatch(EventKey::OnHitEnemy{});
    EXPECT_EQ(n, 1);
}

TEST_F(EventDispatcherTest, DebugLinesCarryThePrefixOnce) {
    // Logging is off unless this switch is set; NoLinesWhileTheSwitchesAreOff registers and
    // dispatches without it and expects silence.
    Logs::Settings::ObserverLogEnable = true;
    Sub a{"a", &calls};
    // Nothing was ever registered for this event, which gives the "No dispatch to send" line. An
    // event whose last handler was removed logs a different line, checked at the end of this test.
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
    // The second pair of brackets is empty because this message belongs to no event: the key from
    // the registration just before must not stick to later lines.
    EXPECT_EQ(lines.back(), "[EventDispatcher][] after");

    bus()->RemoveListener<EventKey::EndGame>(&a, &Sub::OnEnd);
    // Drops whatever the removal logged, so that the single line expected next can only come from
    // the dispatch.
    lines.clear();
    // EndGame had a handler once, so its table still exists but is empty. The dispatch therefore
    // reports total_events=0 and not a missing key.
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
    // One integer key can hold handlers of both shapes. A dispatch with a value runs the one that
    // takes it and also the one without parameters, hence two entries below.
    bus()->AddListener(7, EventHandler<const std::any&>(&s, &IntSub::OnValue));
    bus()->AddListener(7, EventHandler<>(&s, &IntSub::OnPing));
    bus()->IntEventObserver().Dispatch(7, std::any(42));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(std::any_cast<int>(got[0]), 42);
    bus()->RemoveListener(7, EventHandler<>(&s, &IntSub::OnPing));
    bus()->IntEventObserver().Dispatch(7, std::any(1));
    // Two entries from the first dispatch plus one value from the second. A ping handler that was
    // still registered would have made it 4.
    EXPECT_EQ(got.size(), 3u);
}

TEST_F(EventDispatcherTest, DisposeStartsAFreshTypedObserver) {
    Sub a{"a", &calls};
    bus()->AddListener<EventKey::OnHitEnemy>(&a, &Sub::OnHit);
    EventDispatcher* first = bus();
    // From here on `first` serves only as an address to compare with; listeners are not carried
    // over to the new instance.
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
    // No separate call to register is needed: the dispatch below already reaches both components'
    // handlers.
    onEnable->SetListener<EventKey::OnHitEnemy>(EventHandler<>(&a, &Sub::OnHit));
    auto* onLife = go->AddComponent<EventDestroyListener>();
    onLife->SetListener<EventKey::OnHitEnemy>(EventHandler<>(&b, &Sub::OnHit));
    bus()->Dispatch(EventKey::OnHitEnemy{});
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));

    calls.clear();
    // Disabling one component withdraws only its own handler. The other listener sits on the same
    // game object and keeps receiving events until that object is destroyed.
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

// What a handler does to the bus while its own event is being dispatched. Three member
// handlers a, b, c; b runs the case's action once. The table walk must survive the change
// (including b's own binding or callable being dropped while b runs) and keep today's rule:
// any change of the dispatched table ends the dispatch after b returns.
struct Actor {
    std::vector<std::string>* out;
    // What b does to the bus, set by each case. An empty function means that b only logs.
    std::function<void()> act;
    void OnHit() {
        out->push_back("b");
        // Emptied before it is called, so the action runs once even if it dispatches the same
        // event again; otherwise that case would recurse without end. It also lets the action
        // store a new one in `act` while it is still running.
        if (auto once = std::exchange(act, nullptr)) once();
    }
};

TEST_F(EventDispatcherTest, ChangesMadeByAHandlerDuringItsOwnDispatch) {
    using V = std::vector<std::string>;
    // `during` is the log of the dispatch in which b acts, and `next` the log of the plain
    // dispatch after it, when b does nothing but log.
    struct Case {
        const char* what;
        std::function<void(Bus*, Sub& a, Actor& b, Sub& c, Sub& d)> act;
        V during;
        bool ends;  // with the modification error
        V next;
    };
    // Generic in the object and the member function, so that the same helper serves both Sub and
    // Actor.
    const auto hit = [](Bus* bus, auto* s, auto fn) { bus->AddListener<EventKey::OnHitEnemy>(s, fn); };
    const auto unhit = [](Bus* bus, auto* s, auto fn) { bus->RemoveListener<EventKey::OnHitEnemy>(s, fn); };
    // Every case begins with a, b and c in slots 0, 1 and 2, and d unregistered. When b changes
    // this table the log stops at a, b. In the plain nested case the inner walk logs a, b, c in
    // full before the outer one reaches c, giving a, b, a, b, c, c.
    const std::vector<Case> cases = {
        {"removes itself",
         [&](Bus* bus, Sub&, Actor& b, Sub&, Sub&) { unhit(bus, &b, &Actor::OnHit); },
         {"a", "b"},
         true,
         {"a", "c"}},
        {"removes a later handler",
         [&](Bus* bus, Sub&, Actor&, Sub& c, Sub&) { unhit(bus, &c, &Sub::OnHit); },
         {"a", "b"},
         true,
         {"a", "b"}},
        {"removes an earlier handler",
         [&](Bus* bus, Sub& a, Actor&, Sub&, Sub&) { unhit(bus, &a, &Sub::OnHit); },
         {"a", "b"},
         true,
         {"b", "c"}},
        {"adds a new handler (not run now)",
         [&](Bus* bus, Sub&, Actor&, Sub&, Sub& d) { hit(bus, &d, &Sub::OnHit); },
         {"a", "b"},
         true,
         {"a", "b", "c", "d"}},
        {"registers itself again",
         [&](Bus* bus, Sub&, Actor& b, Sub&, Sub&) { hit(bus, &b, &Actor::OnHit); },
         {"a", "b"},
         true,
         {"a", "b", "c"}},
        {"leaves and comes back in its own slot",
         [&](Bus* bus, Sub&, Actor& b, Sub&, Sub&) {
             // Afterwards the table looks just as it did before, with b in slot 1, but the
             // dispatch still ends: it is the act of changing that counts, not the resulting
             // content.
             unhit(bus, &b, &Actor::OnHit);
             hit(bus, &b, &Actor::OnHit);
         },
         {"a", "b"},
         true,
         {"a", "b", "c"}},
        {"removes a and adds d, which takes a's slot",
         [&](Bus* bus, Sub& a, Actor&, Sub&, Sub& d) {
             // Slot 0 becomes free and d moves into it. The walk is already past that slot, so d
             // is first heard in the next dispatch, ahead of b and c.
             unhit(bus, &a, &Sub::OnHit);
             hit(bus, &d, &Sub::OnHit);
         },
         {"a", "b"},
         true,
         {"d", "b", "c"}},
        {"removes what is not registered",
         [&](Bus* bus, Sub&, Actor&, Sub&, Sub& d) { unhit(bus, &d, &Sub::OnHit); },
         {"a", "b", "c"},
         false,
         {"a", "b", "c"}},
        {"changes another event's table",
         [&](Bus* bus, Sub&, Actor&, Sub&, Sub& d) { bus->AddListener<EventKey::EndGame>(&d, &Sub::OnEnd); },
         {"a", "b", "c"},
         false,
         {"a", "b", "c"}},
        {"dispatches the same event inside",
         [&](Bus* bus, Sub&, Actor&, Sub&, Sub&) { bus->Dispatch(EventKey::OnHitEnemy{}); },
         {"a", "b", "a", "b", "c", "c"},
         false,
         {"a", "b", "c"}},
        {"changes the table inside a nested dispatch of it",
         [&](Bus* bus, Sub&, Actor& b, Sub&, Sub&) {
             // Gives b a second action for the inner dispatch. There b logs and removes itself,
             // the inner walk ends with the error, and the error passes out through the outer
             // handler, so c runs in neither walk.
             b.act = [&] { unhit(bus, &b, &Actor::OnHit); };
             bus->Dispatch(EventKey::OnHitEnemy{});
         },
         {"a", "b", "a", "b"},
         true,
         {"a", "c"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EventDispatcher::Instance()->Dispose();
        calls.clear();
        Sub a{"a", &calls}, c{"c", &calls}, d{"d", &calls};
        Actor b{&calls, {}};
        // Binds the case's action to this round's objects by reference; they outlive both
        // dispatches made by the helper.
        b.act = [&] { k.act(bus(), a, b, c, d); };
        bus()->AddListener<EventKey::OnHitEnemy>(&a, &Sub::OnHit);
        bus()->AddListener<EventKey::OnHitEnemy>(&b, &Actor::OnHit);
        bus()->AddListener<EventKey::OnHitEnemy>(&c, &Sub::OnHit);
        ExpectDispatchThenNext(k.ends, k.during, k.next);
    }
}

TEST_F(EventDispatcherTest, AStoredCallableDroppedWhileItRunsLastsUntilItReturns) {
    // The keyed-lambda form is stored as its own callable; the state it captured must still be
    // readable after it removed or replaced itself (a sanitizer build catches a use after free).
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replaced" : "removed");
        EventDispatcher::Instance()->Dispose();
        calls.clear();
        // 64 characters are too long for the usual in-place string buffers, so the captured copy
        // keeps its text on the heap, where a read after release can be detected.
        const std::string tag(64, replace ? 'r' : 'x');
        // `tag` is captured by value, so the copy being read belongs to the stored callable itself
        // and would go away with it.
        bus()->AddListener<EventKey::OnHitEnemy>(EventHandler<>(this, "self", [this, tag, replace] {
            if (replace)
                bus()->AddListener<EventKey::OnHitEnemy>(EventHandler<>(this, "self", [] {}));
            else
                bus()->RemoveListener<EventKey::OnHitEnemy>(EventHandler<>(this, "self", nullptr));
            // This read is the point of the test: it comes after the registration holding this
            // lambda has been removed or replaced.
            calls.push_back(tag);
        }));
        EXPECT_THROW(bus()->Dispatch(EventKey::OnHitEnemy{}), InvalidOperationError);
        EXPECT_EQ(calls, (std::vector<std::string>{tag}));
        EXPECT_NO_THROW(bus()->Dispatch(EventKey::OnHitEnemy{}));
        // Nothing new is logged in either round: after removal no handler is left, and after
        // replacement the empty lambda runs instead.
        EXPECT_EQ(calls.size(), 1u);
    }
}

// A component subscriber; `leaves` removes its handler when it is destroyed, as the game's do.
struct HitLog : Behaviour {
    NB_COMPONENT(HitLog)
    std::vector<std::string>* out = nullptr;
    bool leaves = false;
    std::function<void()> act;
    // The name is logged before the action, as the action may destroy this very component. The
    // callable has been moved into a local by then, so it does not depend on the member, and
    // nothing of the object is used afterwards.
    void OnHit() {
        out->push_back(gameObject()->name);
        if (auto once = std::exchange(act, nullptr)) once();
    }
    void OnDestroy() override {
        // If this happens while OnHitEnemy is being dispatched, it changes the table being walked,
        // and so ends that dispatch.
        if (leaves) EventDispatcher::Instance()->RemoveListener<EventKey::OnHitEnemy>(this, &HitLog::OnHit);
    }
};

TEST_F(EventDispatcherTest, SubscribersDestroyedDuringADispatch) {
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        bool leaves;       // the destroyed subscriber removes its handler
        bool destroySelf;  // b destroys itself rather than c
        V during;
        bool ends;
        V next;
    };
    // Destruction alone does not change the table: a dead subscriber that stays registered is
    // passed over and the walk continues, so c still runs after b destroys itself. Only the
    // removal made in OnDestroy counts as a modification and raises the error.
    const std::vector<Case> cases = {
        {"a later one that stays registered is skipped", false, false, {"a", "b"}, false, {"a", "b"}},
        {"a later one that leaves ends the dispatch", true, false, {"a", "b"}, true, {"a", "b"}},
        {"the running one, leaving", true, true, {"a", "b"}, true, {"a", "c"}},
        {"the running one, staying registered", false, true, {"a", "b", "c"}, false, {"a", "c"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The subscribers here are scene objects, so the world is reset along with the bus before
        // each case builds its own a, b and c.
        World::Reset();
        EventDispatcher::Instance()->Dispose();
        calls.clear();
        std::map<std::string, HitLog*> subs;
        for (const char* n : {"a", "b", "c"}) {
            auto* h = GameObject::Create(n)->AddComponent<HitLog>();
            h->out = &calls;
            h->leaves = k.leaves;
            bus()->AddListener<EventKey::OnHitEnemy>(h, &HitLog::OnHit);
            subs[n] = h;
        }
        GameObject* victim = subs[k.destroySelf ? "b" : "c"]->gameObject();
        // b always does the destroying, from the middle slot: its victim is either the handler
        // still to come or b itself while it runs.
        subs["b"]->act = [victim] { DestroyImmediate(victim); };
        ExpectDispatchThenNext(k.ends, k.during, k.next);
    }
}

TEST_F(EventDispatcherTest, BusDisposedByAHandlerFinishesThatDispatchOnly) {
    Sub a{"a", &calls}, c{"c", &calls}, fresh{"fresh", &calls};
    bus()->AddListener<EventKey::OnHitEnemy>(&a, &Sub::OnHit);
    bus()->AddListener<EventKey::OnHitEnemy>(EventHandler<>(this, "dispose", [this] {
        calls.push_back("dispose");
        // Unlike removing a handler, disposing the bus is not treated as a modification: the walk
        // in progress completes and c still runs, without an error.
        bus()->Dispose();
    }));
    bus()->AddListener<EventKey::OnHitEnemy>(&c, &Sub::OnHit);
    EXPECT_NO_THROW(bus()->Dispatch(EventKey::OnHitEnemy{}));
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "dispose", "c"}));

    // The new bus starts empty, then reaches only what registers on it.
    calls.clear();
    // bus() now gives the replacement, so neither a, c nor the disposing handler is known to it.
    bus()->Dispatch(EventKey::OnHitEnemy{});
    EXPECT_TRUE(calls.empty());
    bus()->AddListener<EventKey::OnHitEnemy>(&fresh, &Sub::OnHit);
    bus()->Dispatch(EventKey::OnHitEnemy{});
    EXPECT_EQ(calls, (std::vector<std::string>{"fresh"}));
}

}  // namespace
