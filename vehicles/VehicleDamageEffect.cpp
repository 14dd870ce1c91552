/*
 * Puts smoke and later fire on a damaged vehicle and feeds the fire's burn back through that
 * vehicle's own Damage. Initialize has to run first, because it sets the owner and the anchor that
 * the other steps read. From then on Update polls the owner's health, lights the fire once and
 * counts down to each burn. Both effects are seated through pSeat, which also gives them the
 * one-shot ParticleOffset.
 */
#include "vehicles/VehicleDamageEffect.h"

#include "core/Data.h"
#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "core/SceneObjectExtensions.h"
#include "core/Scripts.h"
#include "core/TransformExtensions.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "vehicles/Vehicle.h"
#include "weapons/HitData.h"
#include "weapons/ProjectileData.h"

using platform::SceneObject;

// No "vehicle" field: the vehicle's table holds its record, whose table holds this effect.
DROVIK_REGISTER_COMPONENT(VehicleDamageEffect,
                          [](auto& t)
                          {
                              t.Field("referenceObject", &VehicleDamageEffect::referenceObject);
                              t.Field("smoke", &VehicleDamageEffect::smoke);
                              t.Field("fire", &VehicleDamageEffect::fire);
                              t.Field("onFire", &VehicleDamageEffect::onFire);
                              t.Field("damagePerSecondWhenOnFire",
                                      &VehicleDamageEffect::damagePerSecondWhenOnFire);
                              t.Field("damageTimer", &VehicleDamageEffect::damageTimer);
                          });
DROVIK_REGISTER_COMPONENT(ParticleOffset, DROVIK_NO_FIELDS);

void VehicleDamageEffect::Initialize(Vehicle* aVehicle)
{
    vehicle = aVehicle;
    aVehicle->vehicleData.damageEffect = true;
    aVehicle->vehicleData.vehicleDamageEffect = this;
    SceneObject* root = aVehicle->GetSceneObject();
    // Without an anchor the effects sit on the root rather than nowhere.
    SceneObject* anchor =
        GenericFunctionsScript::FindChild(root, aVehicle->vehicleData.templateName + "Smoke");
    referenceObject = anchor != nullptr ? anchor : root;
    // Comes after the anchor is set, since pSeat returns an effect unseated when referenceObject
    // is empty.
    AddEffect("Smoke");
}

// Returns null when the template does not load; callers store the result unchecked and test it on
// use.
SceneObject* VehicleDamageEffect::pSeat(const std::string& aTemplate)
{
    SceneObject* effect = Loader::LoadTemplateObject(aTemplate);
    SceneObject* anchor = referenceObject.Get();
    if (effect == nullptr || anchor == nullptr)
        return effect;
    TransformExtensions::ResetToParent(effect->GetTransform(), anchor->GetTransform());
    effect->AddComponent<ParticleOffset>();
    return effect;
}

void VehicleDamageEffect::AddEffect(const std::string& aType)
{
    if (aType == "Smoke")
        smoke = pSeat("Effects/VehicleSmoke_prefab");
    else if (aType == "Fire")
    {
        fire = pSeat("Effects/VehicleFire_prefab");
        if (Scripts::audioManager != nullptr)
            if (Vehicle* owner = vehicle.Get())
                fireAudio =
                    Scripts::audioManager->PlaySFX3D("Effects/FireLoop", owner->GetSceneObject(), "Medium");
        // Set even when the template or the sound is missing, so Update does not try to light the
        // fire again each frame.
        onFire = true;
    }
}

void VehicleDamageEffect::Update()
{
    if (Data::pause)
        return;
    Vehicle* owner = vehicle.Get();
    if (owner == nullptr)
        return;
    // Exactly 5 already lights it, and the burn countdown starts in the same frame.
    if (owner->vehicleData.health <= 5.0f && !onFire)
        AddEffect("Fire");
    if (!onFire)
        return;
    damageTimer -= platform::Time::DeltaTime();
    if (damageTimer > 0.0f)
        return;
    // Restarts from a full second instead of carrying the overshoot: with 0.01 left and a frame of
    // 0.03 the timer reaches -0.02, burns once and returns to 1. One long frame therefore costs
    // one burn.
    damageTimer = 1.0f;
    ProjectileData burn;
    burn.damage = damagePerSecondWhenOnFire;
    // Stays last because this hit can destroy the vehicle. From 5 health, five burns reach 0 with
    // nobody inside.
    owner->Damage(burn, HitData());
}

void VehicleDamageEffect::Destroy()
{
    if (SceneObject* smokeObject = smoke.Get())
    {
        SceneObjectExtensions::StopInChildren(smokeObject);
        // The delay leaves particles already emitted time to fade.
        platform::Destroy(smokeObject, 2.5f);
    }
    if (onFire)
        if (SceneObject* fireObject = fire.Get())
            platform::Destroy(fireObject);
    if (platform::AudioSource* sound = fireAudio.Get())
    {
        sound->Stop();
        platform::Destroy(sound);
    }
    fireAudio.Reset();
    // Qualified because the member Destroy, which takes no argument, hides the platform function
    // here.
    platform::Destroy(this);
}

void ParticleOffset::Update()
{
    platform::Transform* transform = GetTransform();
    transform->localPosition = static_cast<const platform::Vector3&>(transform->localPosition) +
                               platform::Vector3(0.0f, 0.0001f, 0.0f);
    // Removes this component alone, so the lift is applied once and the effect object stays.
    platform::Destroy(this);
}
