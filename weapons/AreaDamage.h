#pragma once

#include "platform/core/Behaviour.h"
#include "weapons/AreaDamageData.h"
#include "weapons/HitData.h"
#include "weapons/ProjectileData.h"

#include <memory>
#include <vector>

namespace platform
{
class Material;
}

// One blast zone on its own object. Each frame it hits every object newly inside its sphere with the
// damage of that moment, throws loose bodies up and out, then grows and weakens; it goes once its
// damage has fallen to nothing.
class AreaDamage : public platform::Behaviour
{
    DROVIK_COMPONENT(AreaDamage, platform::Behaviour)

    AreaDamageData areaDamageData;
    std::vector<platform::Ref<platform::SceneObject>> damagedList; // hit already by this sphere
    ProjectileData projectileData; // carries each hit; the "Projectiles" entry "AreaDamage"
    HitData hitData;
    int layerMask = 0;
    platform::Ref<platform::SceneObject> sphere; // debug view only
    std::shared_ptr<platform::Material> sphereMaterial;

    void Initialize(const AreaDamageData& anAreaDamageData, platform::SceneObject* aSender);

protected:
    void Update() override;

private:
    bool pWasDamaged(const platform::SceneObject* anObject) const;
};
