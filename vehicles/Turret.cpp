/*
 * Builds a fixed emplacement from its model and its settings entry. InitializeSpecific fills
 * turretData from the settings first, because the flash name and the firing interval come from
 * there, then finds the parts, freezes the body and sets up the aiming sound. The missile launcher
 * runs the same code and differs in its mount name. Vehicle::Initialize attaches the controller
 * after this has run, and the controllers then work directly on turretData.
 */
#include "vehicles/Turret.h"

#include "core/Data.h"
#include "core/GenericFunctionsScript.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "vehicles/VehicleParts.h"

using platform::SceneObject;

DROVIK_REGISTER_RECORD(TurretData, void,
                       [](auto& t)
                       {
                           t.Field("turret", &TurretData::turret);
                           t.Field("barrel", &TurretData::barrel);
                           t.Field("muzzleFlash1", &TurretData::muzzleFlash1);
                           t.Field("muzzleFlash2", &TurretData::muzzleFlash2);
                           t.Field("idleToAimRange", &TurretData::idleToAimRange);
                           t.Field("aimSpeed", &TurretData::aimSpeed);
                           t.Field("aimToFireAngle", &TurretData::aimToFireAngle);
                           t.Field("rof", &TurretData::rof);
                           t.Field("currentRof", &TurretData::currentRof);
                           t.Field("projectile", &TurretData::projectile);
                           t.Field("muzzleFlash", &TurretData::muzzleFlash);
                           t.Field("sound", &TurretData::sound);
                       });

DROVIK_REGISTER_COMPONENT(Turret, [](auto& t) { t.Field("turretData", &Turret::turretData); });
DROVIK_REGISTER_COMPONENT(MissileTurret, DROVIK_NO_FIELDS);

void Turret::InitializeSpecific()
{
    TurretData& d = turretData;
    // The entry is looked up by typeSetting, while the part names below come from templateName, so
    // the two may differ.
    GenericFunctionsScript::ParseDictionaryToClass(
        *Data::Shared->At("TurretSettings").d()->At(vehicleData.typeSetting).d(), d);
    // Starts with a full wait: a computer gunner must have a target for longer than rof seconds
    // before its first shot. A player's countdown is zeroed while Fire1 is up.
    d.currentRof = d.rof;

    SceneObject* root = GetSceneObject();
    const std::string& t = vehicleData.templateName;
    const std::string head = t + "/" + t + "Turret";
    const std::string mount = head + "/" + t + MountName();
    d.turret = VehicleParts::Find(root, head, "Turret");
    d.barrel = VehicleParts::Find(root, mount, "Turret");

    platform::Rigidbody* body = VehicleParts::AddBody(root, vehicleData.mass);
    // Physics cannot push or tip the emplacement; aiming turns its transforms directly.
    body->SetConstraints(platform::RigidbodyConstraints::FreezeAll);
    rigidBody = body;
    d.rigidBody = body;
    d.collider = VehicleParts::MeshColliderOf(vehicle.Get(), true);

    d.muzzleFlash1 = VehicleParts::SeatFlash(
        d.muzzleFlash, VehicleParts::Find(root, mount + "/" + t + "MuzzleFlash1", "Turret"));
    d.muzzleFlash2 = VehicleParts::SeatFlash(
        d.muzzleFlash, VehicleParts::Find(root, mount + "/" + t + "MuzzleFlash2", "Turret"));
    d.aimingSound = VehicleParts::LoopOff("Weapons/Aim", d.turret.Get(), "Aiming");
}
