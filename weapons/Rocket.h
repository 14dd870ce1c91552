#pragma once

#include "weapons/Projectile.h"

// A self-propelled rocket. Fired at a target it steers toward the point aimed at when it was fired
// and detonates once it has passed its closest approach; it also detonates on contact, with the
// explosion and blast its settings name.
class Rocket : public Projectile
{
    DROVIK_COMPONENT(Rocket, Projectile)

    platform::Ref<platform::SceneObject> trail;
    bool trailEnabled = false;
    bool homeTo = true;
    float distance = 500.0f; // closest approach to the aim point so far

    void InitializeSpecific() override;
    void Explode();
    void Destroy() override;

protected:
    void UpdateSpecific() override;
    void OnDestroy() override;
};
