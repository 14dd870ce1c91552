#pragma once

#include "platform/core/Object.h"
#include "platform/core/Ray.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Physics.h"
#include "vehicles/SpringWheels.h"
#include "vehicles/TankData.h"
#include "vehicles/Vehicle.h"

#include <memory>
#include <string>

namespace platform
{
class Material;
class SceneObject;
} // namespace platform

// A tracked vehicle riding on spring wheels (SpringWheels), with one turret and one cannon. Driving,
// turning, side grip and rolling drag are forces on the hull scaled by the wheels on the ground; the
// track textures scroll with speed and turning. The controllers aim and fire (TankControllers.h).
class Tank : public Vehicle
{
    DROVIK_COMPONENT(Tank, Vehicle)

    std::shared_ptr<TankData> tankData;       // MammothTankData on the heavy tank
    std::shared_ptr<TankCarData> tankCarData; // MammothTankCarData on the heavy tank
    bool frozen = false;
    bool hovering = false;
    float groundFactor = 0.0f; // share of wheels on the ground in the last physics step
    SpringWheels wheels;
    platform::Ref<platform::SceneObject> tank; // the root
    platform::Ref<platform::SceneObject> tankTrackLeft;
    platform::Ref<platform::SceneObject> tankTrackRight;
    std::shared_ptr<platform::Material> trackLeft; // private copies, one per track
    std::shared_ptr<platform::Material> trackRight;
    float trackSpeedMultiplier = 0.03f;
    float trackSpeedMultiplier2 = 0.3f;
    platform::Vector3 bodyDownVector;
    platform::Vector3 bodyUpVector;
    platform::Vector3 com;
    float upsideDownTimer = 0.0f;
    float restTimer = 0.0f; // nobody driving, on the ground and nearly still for this long
    int layerMask = 0x2001; // Default and Buildings

    void InitializeSpecific() override;
    void UpdateSpecific() override;
    void FixedUpdateSpecific() override;
    // Stops a tipped-over tank; it is not turned back upright.
    void ResetTank();

    // The parts' names: "<model>Turret", ... ; the heavy tank names its own.
    virtual std::string TurretPath() const { return "Tank/TankTurret"; }
    virtual std::string BarrelPath() const { return "Tank/TankTurret/TankTurretBarrel"; }
    virtual std::string TrackName(bool aLeft) const { return aLeft ? "LeftTrack" : "RightTrack"; }
    virtual std::string TrackMaterial() const { return "Vehicles/TankTrack_Material"; }
    virtual std::string DrivingSoundName() const { return "Vehicles/TankDriving"; }

protected:
    // Records bound from "TankSettings" and "CarSettings" by the entry's typeSetting.
    virtual void BindRecords();
    // Turret, barrel and the muzzle flash effects on their anchors.
    virtual void FindWeaponParts();
    static platform::SceneObject* SeatEffect(platform::SceneObject* aRoot, const std::string& anEffect,
                                             const std::string& anAnchorPath);
};

// The heavy tank: the same hull on the same wheels, a turret with two cannons and two grenade
// launchers (MammothTankData).
class MammothTank : public Tank
{
    DROVIK_COMPONENT(MammothTank, Tank)

    MammothTank()
    {
        trackSpeedMultiplier = 0.01f;
        trackSpeedMultiplier2 = 0.1f;
    }
    MammothTankData* MammothData() const { return static_cast<MammothTankData*>(tankData.get()); }

    std::string TurretPath() const override { return "MammothTank/MammothTankTurret"; }
    std::string BarrelPath() const override { return "MammothTank/MammothTankTurret/MammothTankBarrels"; }
    std::string LauncherPath() const { return "MammothTank/MammothTankTurret/MammothTankLaunchers"; }
    std::string TrackName(bool aLeft) const override { return aLeft ? "TrackLeft" : "TrackRight"; }
    std::string TrackMaterial() const override { return "Vehicles/MammothTankTrack_Material"; }
    std::string DrivingSoundName() const override { return "Vehicles/TankLoop"; }

protected:
    void BindRecords() override;
    void FindWeaponParts() override;
};
