#pragma once

#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"
#include "vehicles/Vehicle.h"

#include <array>
#include <string>

namespace platform
{
class AudioSource;
class MeshCollider;
class SceneObject;
} // namespace platform

// The attack helicopter's settings ("HelicopterSettings") and the parts found at set-up.
class ApacheData
{
    DROVIK_RECORD(ApacheData)

    platform::Ref<platform::SceneObject> body; // the model child
    platform::Ref<platform::SceneObject> gun;  // the nose gun, which turns to aim
    platform::Ref<platform::SceneObject> mainRotor;
    platform::Ref<platform::SceneObject> tailRotor;
    platform::Ref<platform::SceneObject> rocketLauncher; // the pods
    platform::Ref<platform::SceneObject> muzzleFlash5;   // the gun's muzzle
    platform::Ref<platform::SceneObject> muzzleFlash1;   // the four pod muzzles
    platform::Ref<platform::SceneObject> muzzleFlash2;
    platform::Ref<platform::SceneObject> muzzleFlash3;
    platform::Ref<platform::SceneObject> muzzleFlash4;
    std::array<platform::Ref<platform::SceneObject>, 4> launchers; // muzzleFlash1 ... 4
    std::string projectile2;                                       // the rockets
    std::string muzzleFlashImage2;
    float baseHeight = 25.0f;
    float rotorSpeed = 0.0f;
    platform::Ref<platform::Rigidbody> rigidBody;
    platform::Ref<platform::MeshCollider> collider;
    platform::Ref<platform::AudioSource> rotorSound;
    float idleToAimRange = 0.0f;
    float aimSpeed = 0.0f;
    float aimToFireAngle = 0.0f;
    float rof = 0.0f; // seconds between gun shots
    float currentRof = 0.0f;
    float rof2 = 0.0f; // seconds between the player's rockets
    float currentRof2 = 0.0f;
    std::string projectile;
    std::string muzzleFlash;
    std::string sound;
};

// The attack helicopter: a nose gun and four rocket pods. Its own update only turns the rotors (by
// rotorSpeed degrees a frame); the player's controller applies the flight forces.
class Apache : public Vehicle
{
    DROVIK_COMPONENT(Apache, Vehicle)

    ApacheData apacheData;

    void InitializeSpecific() override;
    void UpdateSpecific() override;
    void EnterVehicleSpecific() override;
};
