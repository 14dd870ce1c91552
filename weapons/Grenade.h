#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ray.h"
#include "weapons/AimedProjectile.h"
#include "weapons/HitData.h"
#include "weapons/ProjectileData.h"

// A thrown grenade: a physical body lobbed on a high arc to the point aimed at, which goes off when a
// short ray along its flight meets something or after its fuse. It bounces off what the ray misses.
class Grenade : public platform::Behaviour, public AimedProjectile
{
    DROVIK_COMPONENT(Grenade, platform::Behaviour)

    ProjectileData projectileData;
    HitData hitData;
    int layerMask = 0;
    platform::Ray ray;
    float deltaTime = 0.0f;
    float lifeTime = 5.0f;  // seconds until it goes off by itself
    float maxRange = 35.0f; // farthest aim distance

    // Places and launches it: the thrower's running speed is carried into the throw.
    void Initialize(const ProjectileData& aProjectileData, const HitData& aHitData) override;
    // The explosion "Default" and the area damage "Small", which spares nobody (its thrower included).
    void Explode();
    // Back to its pool (which strips its body and this component).
    void Destroy();

protected:
    void Update() override;
    void FixedUpdate() override;

private:
    bool pDestroyed = false;
    bool pSolid = false; // its collider is on, once it has left the thrower's capsule
};
