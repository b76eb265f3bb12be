#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tween.h"

using namespace nb;

namespace {

// Agents steer from where this frame's tweens put things: navigation runs after the tweens
// even when a level's agents exist before the first tween is made, and again after a reset.
TEST(SystemOrder, NavigationRunsAfterTweensWhicheverIsUsedFirst) {
    for (int round = 0; round < 2; ++round) {
        World::Reset();
        GameObject::Create("Agent")->AddComponent<NavMeshAgent>();
        EXPECT_EQ(World::Get().SystemNames(Phase::Tween), (std::vector<std::string>{"navigation"}));
        int calls = 0;
        Tween::DelayedCall(0.0f, [&] { ++calls; });
        EXPECT_EQ(World::Get().SystemNames(Phase::Tween), (std::vector<std::string>{"tweens", "navigation"}))
            << "round " << round;
        World::Get().Frame(0.02f);
        EXPECT_EQ(calls, 1);
    }
    World::Reset();
    EXPECT_TRUE(World::Get().SystemNames(Phase::Tween).empty());
}

}  // namespace
