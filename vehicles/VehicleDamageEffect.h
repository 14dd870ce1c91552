#pragma once

#include "core/AudioManager.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"

#include <string>

class Vehicle;

// The burning wreck of a badly damaged vehicle: smoke from the start, fire with its sound once health is
// 5 or less, and while on fire one hit point of damage a second (the vehicle's own Damage, so a tenth
// with the player inside).
class VehicleDamageEffect : public platform::Behaviour
{
    DROVIK_COMPONENT(VehicleDamageEffect, platform::Behaviour)

    platform::Ref<Vehicle> vehicle;
    platform::Ref<platform::SceneObject> referenceObject; // "<templateName>Smoke", where smoke and fire sit
    platform::Ref<platform::SceneObject> smoke;
    platform::Ref<platform::SceneObject> fire;
    bool onFire = false;
    float damagePerSecondWhenOnFire = 1.0f;
    float damageTimer = 1.0f; // seconds to the next burn
    AudioManager::Source fireAudio;

    // Marks the vehicle's record, finds the anchor and starts the smoke.
    void Initialize(Vehicle* aVehicle);
    // "Smoke" or "Fire".
    void AddEffect(const std::string& aType);
    // Smoke fades out, fire and its sound stop at once, and the component goes.
    void Destroy();

protected:
    void Update() override;

private:
    platform::SceneObject* pSeat(const std::string& aTemplate);
};

// Lifts its object by a hair on its first frame and removes itself, so a freshly seated particle effect
// does not start exactly in the surface it sits on.
class ParticleOffset : public platform::Behaviour
{
    DROVIK_COMPONENT(ParticleOffset, platform::Behaviour)

protected:
    void Update() override;
};
