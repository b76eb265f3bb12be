/*
 * Steps particle systems by hand with Simulate, or through World frames, and checks count,
 * position and lifetime. No pixels are needed, since the simulation also runs under the null
 * renderer.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"

using namespace nb;

namespace {

class ParticleSystemTest : public test::HeadlessTest {};

TEST_F(ParticleSystemTest, BurstsFlyOutAcrossTheFloorAndDieAfterTheirLifetime) {
    GameObject* go = GameObject::Create("sparks");
    go->transform()->SetPosition({1, 0.5f, 2});
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->startLifetime = 0.5f;
    ps->startSpeed = 2.0f;
    ps->maxParticles = 10;
    ps->Emit(4);
    // Only 6 of these 20 fit under maxParticles. After 0.25 s at speed 2 the particles are 0.5
    // units out, still at the emitter's height.
    ps->Emit(20);
    EXPECT_EQ(ps->particleCount(), 10);
    ps->Simulate(0.25f);
    for (auto& p : ps->particles()) {
        EXPECT_NEAR(p.position.y, 0.5f, 1e-6f);
        EXPECT_NEAR(Vector3::Distance(p.position, {1, 0.5f, 2}), 0.5f, 1e-4f);
    }
    // Total age 0.55 s, past the lifetime of 0.5 s.
    ps->Simulate(0.3f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, PlayEmitsItsBurstAndRateUntilTheDurationEnds) {
    auto* ps = GameObject::Create("fx")->AddComponent<ParticleSystem>();
    ps->burstCount = 5;
    ps->rateOverTime = 10;
    ps->duration = 1.0f;
    ps->startLifetime = 10.0f;
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 5);
    // Play has already emitted the burst of 5; ten steps of 0.1 s at 10 per second add about 10.
    // The tolerance of 1 covers the rounding in the summed steps, and the 10 s lifetime keeps
    // deaths out of the count.
    for (int i = 0; i < 10; ++i) ps->Simulate(0.1f);
    EXPECT_NEAR(ps->particleCount(), 15, 1);
    EXPECT_FALSE(ps->isPlaying());
    ps->Simulate(0.5f);
    EXPECT_NEAR(ps->particleCount(), 15, 1);
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, TheFrameLoopAdvancesParticlesInHeadlessRuns) {
    auto* ps = GameObject::Create("fx")->AddComponent<ParticleSystem>();
    ps->startLifetime = 0.1f;
    ps->Emit(3);
    World::Get().Frame(0.05f);
    EXPECT_EQ(ps->particleCount(), 3);
    for (int i = 0; i < 5; ++i) World::Get().Frame(0.05f);
    EXPECT_EQ(ps->particleCount(), 0);
}

}  // namespace
