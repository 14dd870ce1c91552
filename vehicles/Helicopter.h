#pragma once

#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Vector3.h"
#include "vehicles/Vehicle.h"

#include <string>

namespace platform
{
class AudioSource;
class MeshCollider;
class SceneObject;
} // namespace platform

// The gunship's settings ("HelicopterSettings") and the parts found at set-up.
class HelicopterData
{
    DROVIK_RECORD(HelicopterData)

    platform::Ref<platform::SceneObject> body;      // the tilting body, the model child
    platform::Ref<platform::SceneObject> barrel;    // the gun mount
    platform::Ref<platform::SceneObject> mainRotor; // turns about its vertical axis
    platform::Ref<platform::SceneObject> tailRotor; // turns about its x axis, twice as fast
    platform::Ref<platform::SceneObject> muzzleFlash1;
    platform::Ref<platform::SceneObject> muzzleFlash2;
    float baseHeight = 25.0f; // hover height of the computer pilot
    float rotorSpeed = 0.0f;  // degrees per second
    platform::Ref<platform::Rigidbody> rigidBody;
    platform::Ref<platform::MeshCollider> collider;
    platform::Ref<platform::AudioSource> rotorSound;
    float idleToAimRange = 0.0f; // target distance at which the computer pilot starts aiming
    float aimSpeed = 0.0f;       // turning factor per second
    float aimToFireAngle = 0.0f; // degrees within which it may fire
    float rof = 0.0f;            // seconds between shots
    float currentRof = 0.0f;
    std::string projectile;
    std::string muzzleFlash;
    std::string sound;
};

// A gunship with two forward guns. The player flies it with velocity-seeking forces on each axis and drag
// pulling back; the computer moves it by position (see HelicopterAIController). Its parts are named after
// its template ("<T>/<T>Guns", "<T>/<T>MainRotor", ...), so other rotorcraft of the same build share it.
class Helicopter : public Vehicle
{
    DROVIK_COMPONENT(Helicopter, Vehicle)

    HelicopterData helicopterData;
    float maxSpeed = 50.0f;
    platform::Vector3 accelerationMultiplier{1.4f, 1.4f, 1.4f};
    platform::Vector3 dragMultiplier{0.9f, 0.95f, 0.9f};
    float maxPitchAngle = 25.0f;
    float maxRollAngle = 25.0f;

    void InitializeSpecific() override;
    void UpdateSpecific() override;
    void EnterVehicleSpecific() override;

    // Both flashes look at the point; the gun mount takes the first one's pitch.
    void Aim(const platform::Vector3& aTarget);
    void Fire(platform::SceneObject* aMuzzle);
    void Fire(platform::SceneObject* aMuzzle, platform::SceneObject* aTarget);

protected:
    // The rotor loop's clip; the heavier rotorcraft have their own.
    virtual std::string RotorSoundName() const { return "Vehicles/HelicopterLoop"; }
};

// The heavy transport gunship: a helicopter in every rule, with its own template, settings and score.
class Hind : public Helicopter
{
    DROVIK_COMPONENT(Hind, Helicopter)

protected:
    std::string RotorSoundName() const override { return "Vehicles/HeavyHelicopterLoop"; }
};
