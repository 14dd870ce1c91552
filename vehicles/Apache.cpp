/*
 * Sets up the attack helicopter and turns its rotors. InitializeSpecific fills apacheData from the
 * settings, adds the physics body and then looks up the model's parts; the settings have to come
 * first, because their muzzleFlash is what gets seated at the muzzles. The controllers then work
 * through the same apacheData: they set rotorSpeed, run the gun timer and turn the gun and the
 * model child. UpdateSpecific only reads rotorSpeed, so whoever flies decides how fast the rotors
 * turn.
 */
#include "vehicles/Apache.h"

#include "core/Data.h"
#include "core/GenericFunctionsScript.h"
#include "platform/core/Quaternion.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "vehicles/VehicleParts.h"

using platform::SceneObject;

// launchers, rigidBody, collider and rotorSound are not listed: InitializeSpecific fills them from
// the scene.
DROVIK_REGISTER_RECORD(ApacheData, void,
                       [](auto& t)
                       {
                           t.Field("body", &ApacheData::body);
                           t.Field("gun", &ApacheData::gun);
                           t.Field("mainRotor", &ApacheData::mainRotor);
                           t.Field("tailRotor", &ApacheData::tailRotor);
                           t.Field("rocketLauncher", &ApacheData::rocketLauncher);
                           t.Field("muzzleFlash5", &ApacheData::muzzleFlash5);
                           t.Field("muzzleFlash1", &ApacheData::muzzleFlash1);
                           t.Field("muzzleFlash2", &ApacheData::muzzleFlash2);
                           t.Field("muzzleFlash3", &ApacheData::muzzleFlash3);
                           t.Field("muzzleFlash4", &ApacheData::muzzleFlash4);
                           t.Field("projectile2", &ApacheData::projectile2);
                           t.Field("muzzleFlashImage2", &ApacheData::muzzleFlashImage2);
                           t.Field("baseHeight", &ApacheData::baseHeight);
                           t.Field("rotorSpeed", &ApacheData::rotorSpeed);
                           t.Field("idleToAimRange", &ApacheData::idleToAimRange);
                           t.Field("aimSpeed", &ApacheData::aimSpeed);
                           t.Field("aimToFireAngle", &ApacheData::aimToFireAngle);
                           t.Field("rof", &ApacheData::rof);
                           t.Field("currentRof", &ApacheData::currentRof);
                           t.Field("rof2", &ApacheData::rof2);
                           t.Field("currentRof2", &ApacheData::currentRof2);
                           t.Field("projectile", &ApacheData::projectile);
                           t.Field("muzzleFlash", &ApacheData::muzzleFlash);
                           t.Field("sound", &ApacheData::sound);
                       });

DROVIK_REGISTER_COMPONENT(Apache, [](auto& t) { t.Field("apacheData", &Apache::apacheData); });

void Apache::InitializeSpecific()
{
    ApacheData& d = apacheData;
    // The result of each lookup is used at once, so Data must already be loaded and hold an entry
    // for typeSetting.
    GenericFunctionsScript::ParseDictionaryToClass(
        *Data::Shared->At("HelicopterSettings").d()->At(vehicleData.typeSetting).d(), d);
    // The timers start at a full interval, so the AI's first gun shot has to wait; the player's
    // controller zeroes them whenever its trigger is up.
    d.currentRof = d.rof;
    d.currentRof2 = d.rof2;

    SceneObject* root = GetSceneObject();
    platform::Rigidbody* body = VehicleParts::AddBody(root, vehicleData.mass);
    body->SetInterpolation(platform::RigidbodyInterpolation::Interpolate);
    // The controllers reach the body through the vehicle's own rigidBody, not through apacheData,
    // so both must name the same one.
    rigidBody = body;
    d.rigidBody = body;
    d.collider = VehicleParts::MeshColliderOf(vehicle.Get(), true);

    d.body = vehicle.Get();
    d.gun = VehicleParts::Find(root, "Apache/ApacheGun", "Apache");
    d.rocketLauncher = VehicleParts::Find(root, "Apache/ApacheMissilePods", "Apache");
    d.mainRotor = VehicleParts::Find(root, "Apache/ApacheMainRotor", "Apache");
    d.tailRotor = VehicleParts::Find(root, "Apache/ApacheTailRotor", "Apache");
    d.muzzleFlash5 = VehicleParts::SeatFlash(
        d.muzzleFlash, VehicleParts::Find(root, "Apache/ApacheGun/ApacheMuzzleFlash5", "Apache"));
    // Listed in pod order, so one loop fills the named fields and launchers alike: i = 0 finds
    // ApacheMuzzleFlash1 and sets muzzleFlash1 and launchers[0]. The AI fires launchers in pairs
    // by index, so the order matters.
    platform::Ref<SceneObject>* pods[] = {&d.muzzleFlash1, &d.muzzleFlash2, &d.muzzleFlash3, &d.muzzleFlash4};
    for (int i = 0; i < 4; ++i)
    {
        const std::string path = "Apache/ApacheMissilePods/ApacheMuzzleFlash" + std::to_string(i + 1);
        *pods[i] = VehicleParts::SeatFlash(d.muzzleFlash, VehicleParts::Find(root, path, "Apache"));
        d.launchers[static_cast<size_t>(i)] = *pods[i];
    }
    d.rotorSound = VehicleParts::LoopOff("Vehicles/HeavyHelicopterLoop", vehicle.Get(), "Aiming");
}

void Apache::EnterVehicleSpecific()
{
    // The AI turns the model child towards its target, and the player's flight code keeps the
    // local yaw it finds there. Without this reset the nose could stay turned away from the root's
    // heading.
    if (SceneObject* b = apacheData.body.Get())
        b->GetTransform()->localRotation = platform::Quaternion::identity;
}

void Apache::UpdateSpecific()
{
    // Degrees a frame: the rotors' look does not follow the frame rate.
    if (SceneObject* rotor = apacheData.mainRotor.Get())
        rotor->GetTransform()->Rotate({0.0f, apacheData.rotorSpeed, 0.0f});
    // Turns about x at twice the main rotor's step. At the player's rotorSpeed of 1200 the main
    // rotor appears to move 1200 - 3 * 360 = 120 degrees a frame, the tail rotor 2400 - 6 * 360 =
    // 240.
    if (SceneObject* rotor = apacheData.tailRotor.Get())
        rotor->GetTransform()->Rotate({2.0f * apacheData.rotorSpeed, 0.0f, 0.0f});
}
