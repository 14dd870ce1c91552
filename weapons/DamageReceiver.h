#pragma once

#include <string>

class HitData;
class ProjectileData;

// What shots and blasts find on the struck object, by the kind of target its collision layer names.
// The character, vehicle and destructible components implement the one of their kind beside their
// component base; the damage resolution finds it with GetComponent and never needs their classes.

// Characters (layers "Drovik" and "Enemies"), found on the struck object itself.
class CharacterDamageReceiver
{
public:
    virtual ~CharacterDamageReceiver() = default;
    // True when the hit killed.
    virtual bool Damage(const ProjectileData& aProjectileData, const HitData& aHitData) = 0;
    // The "Impacts" entry for a hit of that damage ("EnemyHitSmall" ... "EnemyDie").
    virtual std::string GetImpactType(float aDamage) const = 0;
};

// Vehicles (layer "Vehicles"), found on the top object of the struck part's layer.
class VehicleDamageReceiver
{
public:
    virtual ~VehicleDamageReceiver() = default;
    virtual void Damage(const ProjectileData& aProjectileData, const HitData& aHitData) = 0;
    // The "Impacts" entry its settings name for a shot hitting it.
    virtual std::string GetImpact() const = 0;
};

// Buildings and destructible props (layers "Buildings" and "Destructibles"), on the struck object.
class DestructibleDamageReceiver
{
public:
    virtual ~DestructibleDamageReceiver() = default;
    virtual void Damage(const ProjectileData& aProjectileData, const HitData& aHitData) = 0;
    virtual std::string GetImpact() const = 0;
};
