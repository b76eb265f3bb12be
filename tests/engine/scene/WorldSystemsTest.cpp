/*
 * Drives the world's per-frame systems with Frame and compares the names they append to ran with
 * the expected order. The tests cover sorting by phase and order, changes made while a phase is
 * running, exceptions, and what a world reset removes. Systems added through the fixture share
 * ran, and those with service life are also noted so that teardown can remove them.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "tests/engine/SceneTestUtil.h"

using namespace nb;

namespace {

class WorldSystemsTest : public nbtest::SceneTest {
protected:
    // Services survive World::Reset and their callbacks capture this fixture, so they are removed
    // here before the fixture goes away.
    void TearDown() override {
        for (int id : services) World::Get().RemoveSystem(id);
        nbtest::SceneTest::TearDown();
    }
    int Add(Phase phase, int order, const std::string& name, SystemLife life = SystemLife::World) {
        // name is copied into the callback, since the reference parameter may be dead by the time
        // a frame runs the system.
        int id = World::Get().AddSystem(
            phase, order, name, [this, name] { ran.push_back(name); }, life);
        if (life == SystemLife::Service) services.push_back(id);
        return id;
    }
    std::vector<std::string> ran;
    std::vector<int> services;
};

TEST_F(WorldSystemsTest, APhaseRunsItsSystemsInDeclaredOrderWhateverTheOrderOfAdding) {
    // Added back to front and interleaved with another phase; equal orders keep the order of adding.
    Add(Phase::Tween, 300, "late");
    Add(Phase::LateUpdate, 100, "other phase");
    Add(Phase::Tween, 200, "second");
    Add(Phase::Tween, 100, "first");
    Add(Phase::Tween, 200, "second, added later");
    World::Get().Frame(0.02f);
    EXPECT_EQ(ran,
              (std::vector<std::string>{"first", "second", "second, added later", "late", "other phase"}));
    EXPECT_EQ(World::Get().SystemNames(Phase::Tween),
              (std::vector<std::string>{"first", "second", "second, added later", "late"}));
}

TEST_F(WorldSystemsTest, ASystemRemovedOrAddedDuringItsPhaseTakesEffectAtOnceOrNextFrame) {
    int victim = 0;
    World::Get().AddSystem(Phase::Tween, 100, "remover", [&] {
        ran.push_back("remover");
        World::Get().RemoveSystem(victim);
        // The size is 1 only in the remover's first run, so the newcomer is added once. Its order
        // of 50 lies before the remover's 100, a place the running phase has already passed, so it
        // first runs in the next frame, ahead of the remover.
        if (ran.size() == 1) Add(Phase::Tween, 50, "newcomer");
    });
    victim = Add(Phase::Tween, 200, "victim");
    World::Get().Frame(0.02f);
    // The victim was due in this same frame at order 200, yet removal at order 100 already keeps
    // it from running.
    EXPECT_EQ(ran, (std::vector<std::string>{"remover"}));
    World::Get().Frame(0.02f);
    EXPECT_EQ(ran, (std::vector<std::string>{"remover", "newcomer", "remover"}));
}

TEST_F(WorldSystemsTest, EveryKindOfExceptionEndsOnlyTheSystemThatThrewAndIsReported) {
    World::Get().AddSystem(Phase::Input, 100, "std thrower", [] { throw std::runtime_error("boom"); });
    // An int does not derive from std::exception, so it has no message to report and must be
    // logged as an unknown exception.
    World::Get().AddSystem(Phase::Input, 200, "int thrower", [] { throw 7; });
    Add(Phase::Input, 300, "survivor");
    World::Get().Frame(0.02f);
    EXPECT_EQ(ran, (std::vector<std::string>{"survivor"}));
    // An assertion that stops the test is needed here, because the lines below index errors[0] and
    // errors[1].
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("system std thrower"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("unknown exception"), std::string::npos) << errors[1];
    EXPECT_NE(errors[1].find("system int thrower"), std::string::npos) << errors[1];
}

TEST_F(WorldSystemsTest, ResetRemovesEveryWorldSystemAndKeepsServicesUntilTheirOwnerRemovesThem) {
    int world = Add(Phase::Input, 100, "world");
    int service = Add(Phase::Render, 100, "service", SystemLife::Service);
    World::Reset();
    World::Get().Frame(0.02f);
    EXPECT_EQ(ran, (std::vector<std::string>{"service"}));
    EXPECT_FALSE(World::Get().HasSystem(world));
    EXPECT_TRUE(World::Get().HasSystem(service));
    for (int p = 0; p < static_cast<int>(Phase::Count); ++p) {
        // Render still holds the service, so it is the one phase not expected to be empty.
        if (static_cast<Phase>(p) == Phase::Render) continue;
        EXPECT_TRUE(World::Get().SystemNames(static_cast<Phase>(p)).empty()) << "phase " << p;
    }

    // A module that ensures its system on use gets it back after the reset, once.
    World::SystemSlot slot;
    // The slot remembers the system's id between calls, which is how a repeated call can tell that
    // the system is already there. After a reset that id is no longer known to the world, so the
    // next call adds the system again.
    for (int i = 0; i < 2; ++i)
        World::Get().EnsureSystem(slot, Phase::Input, 100, "module", [&] { ran.push_back("module"); });
    World::Reset();
    EXPECT_FALSE(World::Get().HasSystem(slot.id));
    World::Get().EnsureSystem(slot, Phase::Input, 100, "module", [&] { ran.push_back("module"); });
    World::Get().EnsureSystem(slot, Phase::Input, 100, "module", [&] { ran.push_back("module"); });
    EXPECT_EQ(World::Get().SystemNames(Phase::Input), (std::vector<std::string>{"module"}));
}

}  // namespace
