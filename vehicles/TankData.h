#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <string>

namespace platform
{
class SceneObject;
}

class CarSound;

// How a hull rides and drives on its spring wheels: a "CarSettings" entry. Tanks keep the entry's mass
// factor; cars take their body's mass as it (see Car).
class TankCarData
{
    DROVIK_RECORD(TankCarData)

    virtual ~TankCarData() = default;

    float maxSpeed = 0.0f;
    float maxSpeedInverse = 0.0f; // top reverse speed: maxSpeed x -0.5, set at set-up
    float accelerationGain = 0.0f;
    float decelerationGain = 0.0f;
    float turnGain = 0.0f;
    float drag = 0.0f;      // rolling drag without throttle
    float grip = 0.0f;      // sideways grip
    float strength = 80.0f; // wheel spring stiffness
    float damping = 0.0f;
    float hoverOffset = 0.08f;  // wheel ray length below the wheel's bottom; the radius is added at set-up
    float mass = 0.0f;          // factor of every spring and drive force
    float maxWheelTurn = 45.0f; // degrees of the front wheels at full lock (cars)
    float currentSpeed = 0.0f;  // signed, along the hull's forward axis
    float currentSpeedPerc = 0.0f;
    std::string soundSet = "None"; // "CarSoundSettings" entry of the engine sound (cars)
    platform::Ref<CarSound> sound;
};

class MammothTankCarData : public TankCarData
{
    DROVIK_RECORD(MammothTankCarData)
};

// A tank's weapon and parts: a "TankSettings" entry and the parts found by name.
class TankData
{
    DROVIK_RECORD(TankData)

    virtual ~TankData() = default;

    platform::Ref<platform::SceneObject> turret;
    platform::Ref<platform::SceneObject> barrel;
    platform::Ref<platform::SceneObject> muzzleFlash1;
    platform::Ref<platform::Rigidbody> rigidBody;
    platform::Ref<platform::Collider> collider;
    platform::Ref<platform::AudioSource> drivingSound;
    platform::Ref<platform::AudioSource> aimingSound;
    float idleToAimRange = 0.0f; // the computer starts aiming at a target this near
    float aimSpeed = 0.0f;       // turret and barrel slerp factor per second
    float aimToFireAngle = 0.0f; // degrees; aimed well enough below this
    float rof = 0.0f;            // seconds between shots
    float currentRof = 0.0f;     // countdown to the next shot
    std::string projectile;
    std::string muzzleFlash;
    std::string sound;
};

// The heavy tank's: two cannons and two grenade launchers on one turret.
class MammothTankData : public TankData
{
    DROVIK_RECORD(MammothTankData)

    platform::Ref<platform::SceneObject> launcher;
    platform::Ref<platform::SceneObject> muzzleFlash2;
    platform::Ref<platform::SceneObject> muzzleFlash3;
    platform::Ref<platform::SceneObject> muzzleFlash4;
    float rof2 = 0.0f; // launchers
    float currentRof2 = 0.0f;
    std::string projectile2;
    std::string muzzleFlashImage2;
    std::string sound2;
};
