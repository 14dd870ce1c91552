#pragma once

#include "platform/core/Behaviour.h"
#include "vehicles/DestructibleData.h"
#include "weapons/DamageReceiver.h"

#include <string>

class HitData;
class ProjectileData;

// A prop that can be shot apart: when its health runs out it breaks loose as debris that jumps, spins
// and explodes, is reported to the mission once, and is cleared after its lifetime.
class Destructible : public platform::Behaviour, public DestructibleDamageReceiver
{
    DROVIK_COMPONENT(Destructible, platform::Behaviour)

    std::string destructible; // the record's type
    DestructibleData destructibleData;

    // Keeps the record, puts the object on the destructibles layer, gives it its body or attaches it to
    // what it stands on, then the kind's own set-up.
    void Initialize(const DestructibleData& aDestructibleData);

    virtual void InitializeSpecific();
    void Damage(const ProjectileData& aProjectileData, const HitData& aHitData) override;
    // With a fresh shot and hit record.
    virtual void Kill();
    virtual void Kill(const ProjectileData& aProjectileData, const HitData& aHitData);
    std::string GetImpact() const override { return destructibleData.impact; }
};
