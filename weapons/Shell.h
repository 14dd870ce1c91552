#pragma once

#include "weapons/Projectile.h"

#include <string>

// A lobbed shell under the physics world's gravity: launched at 45 degrees toward its target (or,
// without one, steeply up and out), it faces along its path and detonates on the first thing ahead.
class Shell : public Projectile
{
    DROVIK_COMPONENT(Shell, Projectile)

    platform::Vector3 previousPosition;
    platform::Ref<platform::SceneObject> trail;
    bool trailActive = false; // flips every frame; the trail starts on the second frame of flight

    void InitializeSpecific() override;
    // Gives a pooled model back (stripped of its body and box), removes any other.
    void Destroy() override;

protected:
    void FixedUpdate() override;
    void UpdateSpecific() override;
    // The initial push of the body just added.
    virtual void Launch();
    // The "Explosions" and "AreaDamage" entries of the detonation.
    virtual std::string ExplosionName() const { return "Default"; }
    virtual std::string AreaDamageName() const { return "Small"; }
};
