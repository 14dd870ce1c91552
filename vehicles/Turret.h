#pragma once

#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"
#include "vehicles/Vehicle.h"

#include <string>

namespace platform
{
class AudioSource;
class MeshCollider;
class SceneObject;
} // namespace platform

// An emplacement's settings ("TurretSettings") and the parts found at set-up.
class TurretData
{
    DROVIK_RECORD(TurretData)

    platform::Ref<platform::SceneObject> turret; // the turning head
    platform::Ref<platform::SceneObject> barrel; // the gun mount on it
    platform::Ref<platform::SceneObject> muzzleFlash1;
    platform::Ref<platform::SceneObject> muzzleFlash2; // shots leave from these, in turn
    platform::Ref<platform::Rigidbody> rigidBody;
    platform::Ref<platform::MeshCollider> collider;
    platform::Ref<platform::AudioSource> aimingSound; // the head turning
    float idleToAimRange = 0.0f; // target distance at which the computer gunner starts aiming
    float aimSpeed = 0.0f;       // turning factor per second
    float aimToFireAngle = 0.0f; // degrees within which it may fire
    float rof = 0.0f;            // seconds between shots
    float currentRof = 0.0f;
    std::string projectile;
    std::string muzzleFlash;
    std::string sound; // the player's shots
};

// A fixed twin machine gun. It never moves: a player turns the whole emplacement, a computer gunner its
// head. Parts are named after the template: "<T>/<T>Turret", its gun mount "<T>/<T>Turret/<T>Guns" and the
// muzzles "<T>MuzzleFlash1" and "2" on the mount.
class Turret : public Vehicle
{
    DROVIK_COMPONENT(Turret, Vehicle)

    TurretData turretData;

    void InitializeSpecific() override;

protected:
    // The gun mount's name after the template name.
    virtual std::string MountName() const { return "Guns"; }
};

// The twin missile launcher: a turret whose mount is a pair of pods.
class MissileTurret : public Turret
{
    DROVIK_COMPONENT(MissileTurret, Turret)

protected:
    std::string MountName() const override { return "Pods"; }
};
