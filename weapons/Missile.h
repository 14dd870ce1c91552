#pragma once

#include "weapons/Projectile.h"

// A self-propelled missile that homes on a player or vehicle target it was fired at, and otherwise
// flies straight, rolling. It detonates on contact; its damage comes from the blast.
class Missile : public Projectile
{
    DROVIK_COMPONENT(Missile, Projectile)

    platform::Ref<platform::SceneObject> trail;
    bool trailEnabled = false; // switched on in the first frame of flight
    bool homeTo = true;

    void InitializeSpecific() override;
    virtual void Explode();
    void Destroy() override;

    // Targets on the player's, destructibles' and vehicles' layers can be homed on.
    static bool IsHomingLayer(int aLayer);

protected:
    void UpdateSpecific() override;
    // A random nose-down tilt with a little roll; the flight then goes along the new up axis.
    void RandomTilt();
    void StartTrail();
    // Rolls about the flight direction, as an unguided missile or rocket does.
    void Roll();
};
