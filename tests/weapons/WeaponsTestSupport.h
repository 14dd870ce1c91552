#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "tests/support/TestWorld.h"
#include "weapons/DamageReceiver.h"
#include "weapons/HitData.h"
#include "weapons/ProjectileData.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Receivers that keep what reached them, standing in for the characters, vehicles and destructibles.
struct ReceivedHit
{
    float damage = 0.0f;
    float lifePercentage = 0.0f;
    platform::Vector3 direction;
    std::string struck; // the object the hit record names
};

class TestCharacter : public platform::Behaviour, public CharacterDamageReceiver
{
    DROVIK_COMPONENT(TestCharacter, platform::Behaviour)
    std::vector<ReceivedHit> hits;
    bool Damage(const ProjectileData& aProjectileData, const HitData& aHitData) override;
    // "EnemyHitLarge" for any damage: which entry the character picks is its own business.
    std::string GetImpactType(float aDamage) const override { return "EnemyHitLarge"; }
};

class TestVehicle : public platform::Behaviour, public VehicleDamageReceiver
{
    DROVIK_COMPONENT(TestVehicle, platform::Behaviour)
    std::vector<ReceivedHit> hits;
    void Damage(const ProjectileData& aProjectileData, const HitData& aHitData) override;
    std::string GetImpact() const override { return "VehicleCollision"; }
};

class TestDestructible : public platform::Behaviour, public DestructibleDamageReceiver
{
    DROVIK_COMPONENT(TestDestructible, platform::Behaviour)
    std::vector<ReceivedHit> hits;
    void Damage(const ProjectileData& aProjectileData, const HitData& aHitData) override;
    std::string GetImpact() const override { return "PropHit"; }
};

// Moves its object at a constant velocity every frame.
class Mover : public platform::Behaviour
{
    DROVIK_COMPONENT(Mover, platform::Behaviour)
    platform::Vector3 velocity;

protected:
    void Update() override;
};

// A fresh world on the real content (layers, templates) with the level's weapon managers initialized
// and the shared settings from a small document of the test's own, so the numbers asserted on are in
// sight.
class WeaponsWorld : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Empties the world and starts the managers again, for the next row of a table.
    void Restart();
    static const std::string& Shared();

    // An object with a box collider of aSize at aPosition on the named layer.
    static platform::SceneObject* Block(const std::string& aName, const std::string& aLayer,
                                        const platform::Vector3& aPosition,
                                        const platform::Vector3& aSize = {1, 1, 1});
    // A ray cast from anOrigin along aDirection on the shots' mask, as a shooter's aim.
    static HitData Aim(const platform::Vector3& anOrigin, const platform::Vector3& aDirection);
    // Names of the effects made so far under "Effects" without their "_Prefab", oldest first (blast
    // zones left out).
    static std::vector<std::string> Effects();
    // Clones of the pool in use.
    static int InUse(const std::string& aPool);

    drovik::test::TestWorld world;
};
