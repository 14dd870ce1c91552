#pragma once

#include "characters/Character.h"
#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Vector3.h"

#include <memory>
#include <string>

class Weapon;

// An ordinary enemy: appears at its spawner and walks to its spawn point, then its brain
// (CharacterEnemyInput) chases and fires at the player with the EnemyWeapon it carries. Hits play a hit
// animation; the lethal one a death animation or, when strong enough, throws the body.
class Enemy : public Character
{
    DROVIK_COMPONENT(Enemy, Character)

    static constexpr float kAimRange = 500.0f;
    static constexpr float kRemoveBodyAfter = 1.5f; // seconds

    Enemy();
    ~Enemy() override;

    std::string currentWeapon;  // weapon type name
    std::string previousWeapon; // the type the weapon object was built for
    std::unique_ptr<Weapon> weapon;
    platform::Vector3 targetLocation;           // where to walk after appearing
    platform::Ref<platform::SceneObject> spine; // origin of the aiming ray
    int shotsFired = 0;                         // for dumps

    void InitializeSpecific() override;
    bool Damage(const ProjectileData& aProjectileData, const HitData& aHitData) override;
    void Kill(const ProjectileData& aProjectileData, const HitData& aHitData);

protected:
    void UpdateSpecific() override;
};
