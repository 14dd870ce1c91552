#pragma once

#include "weapons/Projectile.h"

// The gunship's unguided rocket: spun at random about its long axis at launch, it drifts off its
// line by a little pitch every frame while its look-ahead keeps to the launch direction.
class ApacheRocket : public Projectile
{
    DROVIK_COMPONENT(ApacheRocket, Projectile)

    platform::Ref<platform::SceneObject> trail;
    bool trailEnabled = false;

    void InitializeSpecific() override;
    void Explode();
    void Destroy() override;

protected:
    void UpdateSpecific() override;
    void OnDestroy() override;
};
