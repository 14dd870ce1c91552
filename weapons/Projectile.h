#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ray.h"
#include "platform/physics/Physics.h"
#include "weapons/HitData.h"
#include "weapons/ProjectileData.h"

#include <string>

// A shot in flight, attached to its model by the projectile manager. The base flies straight and
// applies its hit directly (the bullet); the subclasses detonate or fall. One short ray ahead per
// frame, a little longer than the distance flown, so fast shots cannot pass through thin walls.
class Projectile : public platform::Behaviour
{
    DROVIK_COMPONENT(Projectile, platform::Behaviour)

    ProjectileData projectileData;
    HitData hitData; // the hit that ended it
    int layerMask = 0;
    platform::RaycastHit rayCastHit;
    platform::Ray ray;

    // Places the model 2.2 units ahead of the muzzle with its up axis along the flight (the models are
    // built pointing up), puts it on the projectile layer, then InitializeSpecific.
    void Initialize(const ProjectileData& aProjectileData);
    virtual void InitializeSpecific() {}
    // Stops the flight sound and gives the model back to its pool (which strips this component).
    virtual void Destroy();

protected:
    void Update() override;
    virtual void UpdateSpecific();

    // The look-ahead ray from the current position along aDirection; fills rayCastHit.
    bool CastAhead(const platform::Vector3& aDirection, float aLength);
    // Stores the position, decays strength with the life left, counts the life down; false once it
    // has ended (and been destroyed).
    bool AgeLife();
    void StopSound();
    void ReturnToPool();
    // Turns the model so that its up axis swings toward aPoint by the factor (0..1) of the way.
    void TurnToward(const platform::Vector3& aPoint, float aFactor);

    // A trail effect seated on the carrier at its origin, emitting nothing yet; nullptr without one.
    static platform::SceneObject* AttachTrail(platform::SceneObject* aCarrier, const std::string& aTemplate);
    // Leaves the trail behind where it is (under the explosion holder when asked), emitting no more,
    // and removes it after aDelay seconds. Clears the handle.
    static void ReleaseTrail(platform::Ref<platform::SceneObject>& aTrail, float aDelay,
                             bool anUnderExplosions);

    bool pDestroyed = false;
};
