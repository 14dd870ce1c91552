#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Vector3.h"
#include "tests/support/TestWorld.h"
#include "weapons/DamageReceiver.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

class ProjectileData;
class HitData;

// Stand-ins for the characters and vehicles a collapsing building kills: they keep the damage that
// reached them.
class StandingCharacter : public platform::Behaviour, public CharacterDamageReceiver
{
    DROVIK_COMPONENT(StandingCharacter, platform::Behaviour)
    std::vector<float> hits;
    bool Damage(const ProjectileData& aProjectileData, const HitData& aHitData) override;
    std::string GetImpactType(float aDamage) const override { return "EnemyDie"; }
};

class ParkedVehicle : public platform::Behaviour, public VehicleDamageReceiver
{
    DROVIK_COMPONENT(ParkedVehicle, platform::Behaviour)
    std::vector<float> hits;
    void Damage(const ProjectileData& aProjectileData, const HitData& aHitData) override;
    std::string GetImpact() const override { return "Default"; }
};

// A fresh world on the real content (layers, effect templates, the debris material) with a running
// mission to report to, the effect managers and the destructibles' holder started, and shared
// settings of the test's own so the numbers asserted on are in sight.
class DestructiblesWorld : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    static const std::string& Shared();

    // An object drawing a box mesh of aSize whose base sits at its origin, with a box collider to match.
    static platform::SceneObject* MeshBox(const std::string& aName, const platform::Vector3& aPosition,
                                          const platform::Vector3& aSize,
                                          platform::SceneObject* aParent = nullptr);
    // A collider-only object on the named layer.
    static platform::SceneObject* Block(const std::string& aName, const std::string& aLayer,
                                        const platform::Vector3& aPosition, const platform::Vector3& aSize);
    // One shot of that projectile template and damage on anObject.
    static void Shoot(platform::SceneObject* anObject, float aDamage,
                      const std::string& aTemplate = "DefaultBullet");
    // How often the mission has been told of aName, and the score it was given.
    static int Reported(const std::string& aName);
    static int Score();
    // Effects made so far under "Effects" by name without "_Prefab" (blast zones left out).
    static int EffectsNamed(const std::string& aName);

    drovik::test::TestWorld world;
};
