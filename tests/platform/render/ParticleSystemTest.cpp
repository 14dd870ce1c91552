// Particle systems simulated as data in game time, so headless runs know when an effect is done.
#include "platform/render/ParticleSystem.h"

#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace platform;

namespace
{
// Each test runs on its own instance of this fixture, so systems and elapsed time in one world
// never reach another test.
class Particles : public ::testing::Test
{
protected:
    // A one-shot puff: a burst of 5, no steady emission, half a second of life, a one-second cycle.
    ParticleSystem* Puff(bool aPlayOnAwake = true)
    {
        SceneObject* object = world.Spawn("Puff");
        // The object stays inactive while the fields are set, so the activation at the end starts
        // the system with the burst, lifetime and playOnAwake already in place.
        object->SetActive(false);
        auto* ps = object->AddComponent<ParticleSystem>();
        ps->looping = false;
        ps->duration = 1.0f;
        ps->burstCount = 5;
        ps->rateOverTime = 0.0f;
        ps->startLifetime = 0.5f;
        ps->playOnAwake = aPlayOnAwake;
        object->SetActive(true);
        return ps;
    }
    drovik::test::TestWorld world;
};
} // namespace

TEST_F(Particles, OneShotIsDoneAfterItsCycleAndLastParticle)
{
    ParticleSystem* ps = Puff();
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_EQ(ps->ParticleCount(), 5);
    world.Simulate(0.4f);
    EXPECT_EQ(ps->ParticleCount(), 5);
    // 0.4 + 0.2 = 0.6 s in total: past the 0.5 s lifetime, still inside the one-second cycle.
    world.Simulate(0.2f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    // The cycle still runs, so the effect is not done yet.
    EXPECT_TRUE(ps->IsAlive());
    EXPECT_TRUE(ps->IsEmitting());
    // 1.1 s in total, so the cycle has ended too.
    world.Simulate(0.5f);
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(Particles, SteadyEmissionFollowsTheRateAndLifetime)
{
    SceneObject* object = world.Spawn("Smoke");
    auto* ps = object->AddComponent<ParticleSystem>();
    ps->rateOverTime = 10.0f;
    ps->startLifetime = 2.0f;
    world.Simulate(1.0f);
    // 10 per second for 1 s, and none has reached its 2 s lifetime yet; the margin of 1 allows for
    // where the steps fall.
    EXPECT_NEAR(ps->ParticleCount(), 10, 1);
    world.Simulate(3.0f);
    EXPECT_NEAR(ps->ParticleCount(), 20, 1); // as many die as are born
    // A looping system never ends by itself; stopping lets the live ones finish.
    EXPECT_TRUE(ps->IsAlive());
    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsAlive());
    // Even a particle born just before Stop is older than its 2 s lifetime after 2.1 s.
    world.Simulate(2.1f);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(Particles, EmissionSwitchAndEmitAtOnce)
{
    SceneObject* object = world.Spawn("Trail");
    auto* ps = object->AddComponent<ParticleSystem>();
    ps->emissionEnabled = false;
    world.Simulate(1.0f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->IsPlaying());
    // Emit works although emissionEnabled is false; the switch only holds back the system's own
    // emission.
    ps->Emit(20);
    EXPECT_EQ(ps->ParticleCount(), 20);
    ps->maxParticles = 25;
    // 20 live plus 20 asked for would make 40, so the cap of 25 lets only 5 more in.
    ps->Emit(20);
    EXPECT_EQ(ps->ParticleCount(), 25);
    // Passing true drops the live particles at once, where a plain Stop lets them finish.
    ps->Stop(true);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(Particles, LifetimesRunInScaledTimeUnlessAskedOtherwise)
{
    ParticleSystem* scaled = Puff();
    ParticleSystem* real = Puff();
    real->useUnscaledTime = true;
    // Puff has already fired its burst, so it is cleared and played again with the unscaled flag
    // set.
    real->Stop(true);
    real->Play();
    Time::SetTimeScale(0.5f);
    world.Simulate(0.6f); // 0.3 s of game time
    EXPECT_EQ(scaled->ParticleCount(), 5);
    EXPECT_EQ(real->ParticleCount(), 0);
    Time::SetTimeScale(0.0f);
    // At scale zero these 5 s add nothing to the 0.3 s the scaled particles have lived.
    world.Simulate(5.0f);
    EXPECT_EQ(scaled->ParticleCount(), 5);
    Time::SetTimeScale(1.0f);
    // 0.3 + 0.3 = 0.6 s of game time, now past the 0.5 s lifetime.
    world.Simulate(0.3f);
    EXPECT_EQ(scaled->ParticleCount(), 0);
}

TEST_F(Particles, PlayOnActivationRestartsPooledEffects)
{
    ParticleSystem* ps = Puff();
    world.Simulate(2.0f);
    EXPECT_FALSE(ps->IsAlive());
    ps->GetSceneObject()->SetActive(false);
    ps->GetSceneObject()->SetActive(true);
    EXPECT_EQ(ps->ParticleCount(), 5);
    EXPECT_TRUE(ps->IsPlaying());

    ParticleSystem* idle = Puff(false);
    EXPECT_FALSE(idle->IsPlaying());
    EXPECT_EQ(idle->ParticleCount(), 0);
    idle->Play();
    EXPECT_EQ(idle->ParticleCount(), 5);
    // Hiding an effect drops its particles.
    idle->GetSceneObject()->SetActive(false);
    EXPECT_EQ(idle->ParticleCount(), 0);
    EXPECT_FALSE(idle->IsAlive());
}

TEST_F(Particles, ParticlesFlyAndFallWithoutTouchingTheGameRandom)
{
    Random::Seed(7);
    const float expected = Random::Value();
    // Seeding again rewinds the sequence, so the last check gets the same first value only if the
    // particles drew nothing from Random.
    Random::Seed(7);
    SceneObject* object = world.Spawn("Sparks");
    object->GetTransform()->SetPosition({0, 10, 0});
    auto* ps = object->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0.0f;
    ps->startSpeed = 0.0f;
    ps->gravityModifier = 1.0f;
    ps->Emit(3);
    world.Simulate(1.0f);
    // With no start speed only gravity moves them: 10 - 4.905 = 5.095 after one second.
    for (const auto& p : ps->GetParticles())
        EXPECT_NEAR(p.position.y, 10.0f - 0.5f * 9.81f, 1e-3f);
    EXPECT_EQ(Random::Value(), expected);
}
