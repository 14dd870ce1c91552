#pragma once

class HitData;
class ProjectileData;

// A flight behaviour that also needs the shooter's aiming result at launch (the thrown grenade aims its
// arc at the point hit). The projectile manager starts such a behaviour through this instead of the
// projectile's own Initialize.
class AimedProjectile
{
public:
    virtual ~AimedProjectile() = default;
    virtual void Initialize(const ProjectileData& aProjectileData, const HitData& aHitData) = 0;
};
