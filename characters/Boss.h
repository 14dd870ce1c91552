#pragma once

#include "characters/Character.h"
#include "characters/CharacterBossData.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Vector3.h"

#include <memory>
#include <string>

class Weapon;

// A boss: stands asleep and unhurt where its spawner made it until the player walks into its trigger;
// then its brain (CharacterBossInput) plays the level's stage and dummy script. Only the boss named
// "EnemyKatie" varies her hit reaction.
class Boss : public Character
{
    DROVIK_COMPONENT(Boss, Character)

    static constexpr float kAimRange = 500.0f;
    static constexpr float kRemoveBodyAfter = 5.0f; // seconds

    Boss();
    ~Boss() override;

    std::shared_ptr<CharacterBossData> bossData; // shared with the brain
    std::string currentWeapon;
    std::string previousWeapon;
    std::unique_ptr<Weapon> weapon;
    platform::Vector3 targetLocation; // the spawn record's position; the boss does not walk there
    int shotsFired = 0;               // for dumps

    void InitializeSpecific() override;
    bool Damage(const ProjectileData& aProjectileData, const HitData& aHitData) override;
    void Kill(const ProjectileData& aProjectileData, const HitData& aHitData);

protected:
    void UpdateSpecific() override;
};
